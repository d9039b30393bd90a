// The collection search: selectors and their combinations, damage reported
// without stopping, the same order whatever the threads, cancelling, and
// the bounded queue under many matches.
#include "archive/collection_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "archive/text_matcher.h"

namespace zamp::archive::testing {
namespace {

// What the header filler gives each new member, by member name.
struct Fields {
  std::uint32_t key;
  std::string subject;
  std::string from;
};
// The filler is a plain function pointer and can carry no state, so Make leaves the values for
// FillFields in this static map.
std::map<std::string, Fields>& FieldsByName() {
  static std::map<std::string, Fields> fields;
  return fields;
}
// Runs while an archive is being built. A member whose name is not in the map keeps its header as
// it was.
void FillFields(MemberHeader& h) {
  const auto it = FieldsByName().find(h.name.str());
  if (it == FieldsByName().end()) return;
  h.SetKey(it->second.key);
  h.SetSubject(SubjectText(it->second.subject));
  h.SetFrom(FromText(it->second.from));
}

struct Snippet {
  std::string name;
  std::uint32_t key;
  std::string subject;
  std::string from;
  std::string text;
};

// Everything a search reported, one line per call, in order.
class Recorder : public SearchReport {
 public:
  // The index is written before the switch to hex, so it stays decimal. The key has no leading
  // zeros: 0x0BADF00D is recorded as BADF00D, and expected lines must be written that way.
  void OnMatch(const SearchMatch& m) override {
    std::ostringstream line;
    line << m.archive_index << " " << m.member << " " << std::hex << std::uppercase << m.key;
    lines.push_back(line.str());
    EXPECT_EQ(m.member, m.header->name.view());
    EXPECT_EQ(m.subject, m.header->Subject().view());
  }
  // Damage to a whole archive comes with an empty member name, which leaves two spaces in a row,
  // as in "damage 1  9965". The status is decimal.
  void OnDamage(const SearchDamage& d) override {
    lines.push_back("damage " + std::to_string(d.archive_index) + " " + std::string(d.member) + " " +
                    std::to_string(d.status));
  }
  // Progress may repeat a value but must not go backwards or pass the total. It adds no line, so
  // expected lists hold matches and damage only.
  void OnProgress(std::size_t done, std::size_t total) override {
    EXPECT_LE(done, total);
    EXPECT_GE(done, last_done);
    last_done = done;
  }
  std::vector<std::string> lines;
  std::size_t last_done = 0;
};

class CollectionSearchTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    SetHeaderFiller(&FillFields);
    SetArchiveOption(kStorePlainNames);
    FieldsByName().clear();
  }
  // Takes the filler out again so that tests run later in this process do not get their headers
  // filled from this map.
  void TearDown() override {
    SetHeaderFiller(nullptr);
    ArchiveTest::TearDown();
  }

  // The map entries must be set before Build, which calls the filler. Archives may reuse member
  // names: a later Make overwrites the entry, but the earlier archive already has its headers
  // written.
  void Make(const std::string& archive, const std::vector<Snippet>& snippets) {
    std::vector<Member> files;
    for (const Snippet& s : snippets) {
      FieldsByName()[s.name] = {s.key, s.subject, s.from};
      files.push_back({s.name, s.text});
    }
    ASSERT_EQ(Build(archive, files), kOk);
  }

  // A small collection: CRC and SORTING archives, a MISC.ZMP that is no
  // archive, and 0002.PAS of SORTING.ZMP with a byte of its data flipped.
  void MakeCollection() {
    drive_.MakeDir("COLL");
    // The word "Polynomial" straddles the decoder's first 4096-byte block.
    const std::string long_text = std::string(4090, 'x') + "Polynomial\r\n\x1A";
    // In 0002.PAS the word starts at offset 4090, so "Polyno" ends the first block and "mial"
    // begins the next. Its subject has "table" but its text does not, so a text search that looked
    // at subjects would show up.
    Make("COLL\\CRC.ZMP", {{"0001.PAS", 0xAFACF224, "CRC-16 of a buffer", "J. Doe", "crc := 0; table lookup\r\n\x1A"},
                          {"0002.PAS", 0x12345678, "CRC-32 table", "A. Smith", long_text},
                          {"0003.PAS", 0x0BADF00D, "Hidden word", "J. Doe", "visible\r\n\x1A after the end: secret"}});
    // The lower-case "j. doe" checks that case is folded in the stored field too, not just in the
    // query. 0002.PAS has "table" in its text, but a text search must report damage there instead
    // of a match.
    Make("COLL\\SORTING.ZMP", {{"0001.PAS", 0x50570002, "Shell sort", "D. Shell", "procedure ShellSort; { crc }\x1A"},
                              {"0002.PAS", 0x50570003, "Quick sort", "C. Hoare", "procedure QuickSort; table\x1A"},
                              {"0003.PAS", 0x50570004, "Bubble sort", "j. doe", "procedure BubbleSort;\x1A"}});
    drive_.MakeFile("COLL/MISC.ZMP", "no archive at all, just text");
    DamageData("COLL/SORTING.ZMP", "0002.PAS");
    // The position in this list is the archive index in every recorded line: CRC is 0, MISC is 1,
    // SORTING is 2.
    archives_ = {"COLL\\CRC.ZMP", "COLL\\MISC.ZMP", "COLL\\SORTING.ZMP"};
  }

  // Flips the first data byte of a member.
  void DamageData(const std::string& host_archive, const std::string& member) {
    std::string bytes = drive_.Read(host_archive);
    const std::size_t at = bytes.find(member);
    ASSERT_NE(at, std::string::npos);
    // The name is followed by two more header bytes and then the data. The header itself stays
    // intact, so the member can still be found by key, subject or author, and the damage shows
    // only when it is decoded.
    bytes[at + member.size() + 2] ^= 0x55;
    drive_.MakeFile(host_archive, bytes);
  }

  // Each call has its own Recorder, so lines do not mix between searches and the progress check
  // starts again from zero.
  std::vector<std::string> Search(const SearchQuery& q, unsigned threads = 0, SearchSummary* summary = nullptr) {
    Recorder r;
    const SearchSummary s = SearchArchives(archives_, q, r, nullptr, threads);
    if (summary) *summary = s;
    return r.lines;
  }

  std::vector<std::string> archives_;
};

// An empty string or an absent key leaves that selector out. The key is optional rather than zero
// by default, so that zero remains a key one can search for.
SearchQuery Query(std::optional<std::uint32_t> key, std::string subject, std::string from, std::string text) {
  SearchQuery q;
  q.key = key;
  q.subject = std::move(subject);
  q.from = std::move(from);
  q.text = std::move(text);
  return q;
}

TEST_F(CollectionSearchTest, EachSelectorAndCombinationFindsItsMembersInOrder) {
  MakeCollection();
  const std::string kNoArchive = "damage 1  9965";
  const std::string kDamaged = "damage 2 0002.PAS 19962";
  struct Row {
    const char* what;
    SearchQuery query;
    std::vector<std::string> expected;
  };
  // Selectors must all hold for a match, and the header ones are tried before any decoding.
  // "Author and text" shows it: 0002.PAS of SORTING is by C. Hoare, so it is passed over undecoded
  // and its damage is not reported. MISC.ZMP cannot be read at all, so its line is in every row.
  const std::vector<Row> rows = {
      {"key", Query(0x50570003, "", "", ""), {kNoArchive, "2 0002.PAS 50570003"}},
      {"absent key", Query(0x1, "", "", ""), {kNoArchive}},
      {"subject, any case", Query({}, "SORT", "", ""),
       {kNoArchive, "2 0001.PAS 50570002", "2 0002.PAS 50570003", "2 0003.PAS 50570004"}},
      {"author, any case", Query({}, "", "J. DOE", ""),
       {"0 0001.PAS AFACF224", "0 0003.PAS BADF00D", kNoArchive, "2 0003.PAS 50570004"}},
      {"text, any case; damaged member reported", Query({}, "", "", "TABLE"),
       {"0 0001.PAS AFACF224", kNoArchive, kDamaged}},
      {"text across a block boundary", Query({}, "", "", "polynomial"), {"0 0002.PAS 12345678", kNoArchive, kDamaged}},
      {"text after Ctrl-Z is not the text", Query({}, "", "", "secret"), {kNoArchive, kDamaged}},
      {"subject and author", Query({}, "sort", "doe", ""), {kNoArchive, "2 0003.PAS 50570004"}},
      {"author and text", Query({}, "", "doe", "crc"), {"0 0001.PAS AFACF224", kNoArchive}},
      {"key and subject that disagree", Query(0x50570002, "quick", "", ""), {kNoArchive}},
      {"key, subject, author and text", Query(0x50570002, "shell", "shell", "CRC"),
       {kNoArchive, "2 0001.PAS 50570002"}},
      {"no selector", Query({}, "", "", ""),
       {"0 0001.PAS AFACF224", "0 0002.PAS 12345678", "0 0003.PAS BADF00D", kNoArchive, "2 0001.PAS 50570002",
        "2 0002.PAS 50570003", "2 0003.PAS 50570004"}},
  };
  for (const Row& row : rows) {
    for (unsigned threads : {1u, 3u}) {
      EXPECT_EQ(Search(row.query, threads), row.expected) << row.what << ", " << threads << " threads";
    }
  }
}

TEST_F(CollectionSearchTest, HeadersOnlySearchNeverDecodes) {
  MakeCollection();
  SearchSummary s;
  // The damaged member matches by its header: nothing decodes it.
  EXPECT_EQ(Search(Query({}, "quick", "", ""), 0, &s), (std::vector<std::string>{"damage 1  9965", "2 0002.PAS 50570003"}));
  EXPECT_EQ(s.decoded, 0u);
  // Three members in each of the two readable archives. MISC.ZMP adds none here, yet it counts
  // among the three archives below.
  EXPECT_EQ(s.members, 6u);
  EXPECT_EQ(s.archives, 3u);
  // With text, only the members the header selectors pass are decoded.
  Search(Query({}, "sort", "", "procedure"), 0, &s);
  // "sort" passes all three members of SORTING.ZMP, the damaged one included. Two of them then
  // match the text, and the damaged count of 2 is that member plus MISC.ZMP.
  EXPECT_EQ(s.decoded, 3u);
  EXPECT_EQ(s.matches, 2u);
  EXPECT_EQ(s.damaged, 2u);
}

TEST_F(CollectionSearchTest, DamagedHeaderKeepsWhatCameBeforeAndGoesOn) {
  MakeCollection();
  // The checksum of CRC.ZMP's second header: the rest of that archive is out of reach.
  std::string bytes = drive_.Read("COLL/CRC.ZMP");
  // The first place the name occurs is inside its header, so stepping back by the name's offset
  // gives the start of that header.
  const std::size_t second = bytes.find("0002.PAS") - header_layout::kName;
  bytes[second + header_layout::kHeaderSum] ^= 0x01;
  drive_.MakeFile("COLL/CRC.ZMP", bytes);
  // No such file is made. It must give a damage line of its own, after the results of the archives
  // before it. 0003.PAS of CRC.ZMP is also by Doe, but lies behind the broken header and so is
  // missing from the list.
  archives_.push_back("COLL\\NOWHERE.ZMP");
  EXPECT_EQ(Search(Query({}, "", "doe", "")),
            (std::vector<std::string>{"0 0001.PAS AFACF224", "damage 0  9964", "damage 1  9965",
                                      "2 0003.PAS 50570004", "damage 3  2"}));
}

TEST_F(CollectionSearchTest, OrderIsTheSameWhateverTheThreadsAndManyMatchesAllArrive) {
  // Twelve archives; the sixth holds 3000 members, more than a worker may
  // hold back, so the queue fills and drains while the others wait.
  archives_.clear();
  drive_.MakeDir("BIG");
  for (int a = 0; a < 12; ++a) {
    const std::string archive = "BIG\\A" + std::to_string(a) + ".ZMP";
    // The others hold 1, 2, 3 or 4 members in turn; the sums checked below list these counts
    // archive by archive.
    const int members = a == 5 ? 3000 : 1 + a % 4;
    FieldsByName().clear();
    for (int m = 1; m <= members; ++m) {
      char name[16];
      std::snprintf(name, sizeof name, "%04d.PAS", m);
      // Keys are unique over all archives because members stay below 10000. Member 1 of archive 5
      // gets 50001, which is C351 in hex.
      FieldsByName()[name] = {static_cast<std::uint32_t>(a * 10000 + m), "needle " + std::to_string(m), "x"};
      // Every subject holds the needle, but only odd members have it in their text, so a text
      // search finds 1500 of the 3000, and 2 of 3 or 4.
      drive_.MakeFile(name, "text " + std::to_string(m) + (m % 2 ? " needle\x1A" : "\x1A"));
    }
    CreateArchive(archive);
    MaskList masks;
    ASSERT_TRUE(AddMask("*.PAS", masks, true));
    AddFiles(masks);
    FreeMasks(masks);
    CloseArchive();
    ASSERT_EQ(ArchiveStatus, kOk);
    // The mask takes every PAS file present, so these must go before the next round, or archive 6
    // would take in leftovers from the 3000.
    for (int m = 1; m <= members; ++m) {
      char name[16];
      std::snprintf(name, sizeof name, "%04d.PAS", m);
      std::remove(name);
    }
    archives_.push_back(archive);
  }
  const std::vector<std::string> one = Search(Query({}, "NEEDLE", "", ""), 1);
  ASSERT_EQ(one.size(), 3000u + 1 + 2 + 3 + 4 + 1 + 3 + 4 + 1 + 2 + 3 + 4);
  EXPECT_EQ(one[0], "0 0001.PAS 1");
  EXPECT_EQ(one[11], "5 0001.PAS C351");
  EXPECT_EQ(Search(Query({}, "NEEDLE", "", ""), 8), one);
  const std::vector<std::string> text = Search(Query({}, "", "", "needle"), 1);
  EXPECT_EQ(text.size(), 1500u + 1 + 1 + 2 + 2 + 1 + 2 + 2 + 1 + 1 + 2 + 2);
  EXPECT_EQ(Search(Query({}, "", "", "needle"), 5), text);
}

TEST_F(CollectionSearchTest, CancelStopsTheSearchAndReportsNothingMore) {
  MakeCollection();
  class CancelAtFirstMatch : public Recorder {
   public:
    // Atomic because the search may read the flag on one thread while a callback sets it on
    // another.
    std::atomic<bool> cancel{false};
    void OnMatch(const SearchMatch& m) override {
      Recorder::OnMatch(m);
      cancel = true;
    }
  } r;
  // With two threads, later matches may already be found when the flag is set; they must be
  // dropped, not delivered.
  const SearchSummary s = SearchArchives(archives_, Query({}, "", "", ""), r, &r.cancel, 2);
  EXPECT_TRUE(s.cancelled);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"0 0001.PAS AFACF224"}));
}

TEST_F(CollectionSearchTest, ListCollectionGivesEveryZmpFileInNameOrder) {
  drive_.MakeFile("C2/sorting.zmp", "x");
  drive_.MakeFile("C2/CRC.ZMP", "x");
  drive_.MakeFile("C2/NOTES.TXT", "x");
  std::vector<CollectionFile> files;
  ASSERT_EQ(ListCollection("C2", files), kOk);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].dos_path, "C2\\CRC.ZMP");
  // The DOS name is in capitals while the host name keeps its own case, and sorting goes by the
  // former: the lower-case file was made first but comes second.
  EXPECT_EQ(files[1].name, "SORTING.ZMP");
  EXPECT_EQ(files[1].host_name, "sorting.zmp");
  drive_.MakeDir("EMPTY");
  // The vector still holds the two files from the call above, so this also checks that old entries
  // are cleared.
  EXPECT_EQ(ListCollection("EMPTY", files), kOk);
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(ListCollection("MISSING", files), 3);
}

TEST(TextMatcherTest, FindsTheNeedleHoweverTheTextIsCut) {
  struct Row {
    const char* text;
    const char* needle;
    bool found;
  };
  // In "aaab" the third "a" breaks a match of "aa", yet the last two letters still count as a
  // start. A matcher that began again from nothing would miss "aab".
  const Row rows[] = {
      {"the Shell sort", "SHELL", true},
      {"aaab", "aab", true},
      {"shel l", "shell", false},
      {"before\x1A" "shell", "shell", false},
      {"\x82t\x82", "\x90T\x90", true},  // code page 437 e-acute folds to its capital
      {"xx", "xxx", false},
  };
  for (const Row& row : rows) {
    const std::string text = row.text;
    // Cuts at 0 and at the full length make one of the two feeds empty, which must change nothing.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      TextMatcher m(row.needle);
      m.Reset();
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
      m.Feed(bytes, cut);
      m.Feed(bytes + cut, text.size() - cut);
      EXPECT_EQ(m.Found(), row.found) << row.text << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace zamp::archive::testing
