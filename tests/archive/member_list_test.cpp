// Member lists: sorted insertion, removal, and reading damaged archives.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "archive/header_reader.h"
#include "platform/run_time/memory.h"

namespace zamp::archive {
namespace {

using testing::ArchiveTest;
using testing::Member;

std::vector<std::string> Order(const MemberList& list) {
  std::vector<std::string> out;
  const MemberEntry* prev = nullptr;
  for (const MemberEntry* e = list.first; e; e = e->next) {
    EXPECT_EQ(e->prev, prev) << "links agree";
    prev = e;
    out.push_back(e->header.name.str());
  }
  EXPECT_EQ(list.last, prev);
  EXPECT_EQ(out.size(), list.count);
  return out;
}

// Descriptive fields per member name, for the sort tests.
void FillBySortTable(MemberHeader& h) {
  const std::string name = h.name.str();
  const struct {
    const char* name;
    const char* from;
    const char* subject;
    std::uint16_t date;
  } kTable[] = {
      {"1.PAS", "Zed", "Sort", 0x2000},
      {"2.PAS", "Amy", "Hash", 0x1000},
      {"3.PAS", "Amy", "Sort", 0x3000},
      {"4.PAS", "Am", "Hashing", 0x1000},
  };
  for (const auto& row : kTable) {
    if (name != row.name) continue;
    h.SetFrom(FromText(row.from));
    h.SetSubject(SubjectText(row.subject));
    h.SetFileDate(row.date);
  }
}

TEST_F(ArchiveTest, SortModesAndTheirInsertionRule) {
  SetHeaderFiller(&FillBySortTable);
  ASSERT_EQ(Build("SORT.ZMP", {{"1.PAS", "1"}, {"2.PAS", "2"}, {"3.PAS", "3"}, {"4.PAS", "4"}}), kOk);
  SetHeaderFiller(nullptr);
  const struct {
    SortMode mode;
    std::vector<std::string> order;
  } kCases[] = {
      {SortMode::kFileOrder, {"1.PAS", "2.PAS", "3.PAS", "4.PAS"}},
      // Equal keys: the later member of the file comes first.
      {SortMode::kByFrom, {"4.PAS", "3.PAS", "2.PAS", "1.PAS"}},
      {SortMode::kBySubject, {"2.PAS", "4.PAS", "3.PAS", "1.PAS"}},
      {SortMode::kByFileDate, {"4.PAS", "2.PAS", "1.PAS", "3.PAS"}},
  };
  for (const auto& c : kCases) {
    MemberList* list = NewMemberList();
    ASSERT_NE(list, nullptr);
    list->sort_mode = c.mode;
    ReadDirectory("SORT.ZMP", *list);
    EXPECT_EQ(ArchiveStatus, kOk);
    EXPECT_EQ(Order(*list), c.order) << "sort mode " << static_cast<int>(c.mode);
    DisposeMemberList(list);
  }
}

TEST_F(ArchiveTest, RemovingEntriesKeepsTheLinks) {
  ASSERT_EQ(Build("RM.ZMP", {{"A.PAS", "a"}, {"B.PAS", "b"}, {"C.PAS", "c"}}), kOk);
  MemberList list;
  ReadDirectory("RM.ZMP", list);
  ASSERT_EQ(list.count, 3);
  MemberEntry stranger;
  RemoveListEntry(list, &stranger);  // not in the list: nothing happens
  EXPECT_EQ(list.count, 3);
  RemoveListEntry(list, list.last);
  EXPECT_EQ(Order(list), (std::vector<std::string>{"A.PAS", "B.PAS"}));
  RemoveListEntry(list, list.first);
  EXPECT_EQ(Order(list), (std::vector<std::string>{"B.PAS"}));
  RemoveListEntry(list, list.first);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.count, 0);
  FreeDirectory(list);
  EXPECT_FALSE(ArchiveIsOpen());
}

TEST_F(ArchiveTest, ReadingFailuresLeaveWhatWasReadBefore) {
  MemberList list;
  ReadDirectory("MISSING.ZMP", list);
  EXPECT_EQ(ArchiveStatus, kFileNotFound);
  EXPECT_EQ(list.count, 0);

  ASSERT_EQ(Build("OOM.ZMP", {{"A.PAS", "a"}, {"B.PAS", "b"}, {"C.PAS", "c"}}), kOk);
  {
    platform::ScopedMemoryBudget budget(sizeof(MemberEntry) * 2);
    ReadDirectory("OOM.ZMP", list);
    EXPECT_EQ(ArchiveStatus, kOutOfMemory);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"A.PAS", "B.PAS"}));
    FreeDirectory(list);
  }
  {
    // The walk's large read block goes back when the entries need the room.
    platform::ScopedMemoryBudget budget(WorkBuffer::kLargeSize);
    ReadDirectory("OOM.ZMP", list);
    EXPECT_EQ(ArchiveStatus, kOk);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"A.PAS", "B.PAS", "C.PAS"}));
    FreeDirectory(list);
  }
}

TEST_F(ArchiveTest, AListStopsAtTheLargestCountItCanHold) {
  // 65,536 empty members: the 16-bit count holds 65,535 of them.
  ASSERT_EQ(Build("ONE.ZMP", {{"A.PAS", ""}}), kOk);
  const std::string one = drive_.Read("ONE.ZMP");
  const std::size_t member = header_layout::kBaseSize + 5;
  std::string many;
  many.reserve(member * 65536 + 130);
  for (int i = 0; i < 65536; ++i) many += one.substr(0, member);
  many += one.substr(member);  // EndMarker and trailer
  drive_.MakeFile("MANY.ZMP", many);
  MemberList list;
  ReadDirectory("MANY.ZMP", list);
  EXPECT_EQ(ArchiveStatus, kOutOfMemory);
  EXPECT_EQ(list.count, 65535);
  EXPECT_EQ(Order(list).size(), 65535u);
  FreeDirectory(list);
}

// Every damaged form of a small archive is a status, never a crash, a hang
// or a read outside the file's bytes (the sanitizer build checks the last).
TEST_F(ArchiveTest, DamagedArchivesEndInAStatus) {
  std::ifstream in(std::string(ZAMP_ARCHIVE_TEST_DATA) + "/small.zmp", std::ios::binary);
  const std::string good(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(good.empty());
  const std::vector<Member> intact = Contents([&] {
    drive_.MakeFile("G.ZMP", good);
    return std::string("G.ZMP");
  }());
  ASSERT_EQ(intact.size(), 3u);

  // Returns the status of reading and extracting everything.
  auto check = [&](const std::string& file) {
    drive_.MakeFile("D.ZMP", file);
    Status s = kOk;
    const std::vector<Member> got = Contents("D.ZMP", &s);
    OpenArchive("D.ZMP");
    ArchiveTrailer t;
    ReadTrailer(t);
    CloseArchive();
    return std::make_pair(s, got);
  };
  for (std::size_t n = 0; n < good.size(); ++n) {
    const auto [s, got] = check(good.substr(0, n));
    // Only whole members come back without a failure.
    if (s != kOk) continue;
    ASSERT_LE(got.size(), intact.size()) << "cut at " << n;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], intact[i]) << "cut at " << n << " of " << good.size() << " name " << util::Printable(got[i].name);
  }
  // Every byte of the first header is checked: a flip is a damage status
  // with nothing listed, except in the three bytes the first-header search
  // looks at, where the search passes over the damaged header and finds the
  // next one (a prefix, as far as the module can tell; zmp t reports it).
  for (std::size_t i = 0; i < 197; ++i) {
    std::string flipped = good;
    flipped[i] = static_cast<char>(flipped[i] ^ 0xFF);
    const auto [s, got] = check(flipped);
    if (i == 2 || i == 3 || i == 6) {
      EXPECT_EQ(s, kOk) << "byte " << i;
      EXPECT_EQ(got, (std::vector<Member>{intact[1], intact[2]})) << "byte " << i;
    } else {
      EXPECT_NE(s, kOk) << "byte " << i;
      EXPECT_TRUE(got.empty()) << "byte " << i;
    }
  }
  // Sizes beyond the end of the file or absurdly large, checksum kept right.
  for (std::uint32_t size : {0x7FFFFFFFu, 0xFFFFFFFFu, 100000u}) {
    for (std::size_t field : {header_layout::kPackedSize, header_layout::kUnpackedSize}) {
      std::string big = good;
      int delta = 0;
      for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<unsigned char>(size >> (8 * i));
        delta += b - static_cast<unsigned char>(big[field + i]);
        big[field + i] = static_cast<char>(b);
      }
      big[1] = static_cast<char>(static_cast<unsigned char>(big[1]) + delta);
      drive_.MakeFile("D.ZMP", big);
      Status s = kOk;
      const std::vector<Member> got = Contents("D.ZMP", &s);
      if (field == header_layout::kPackedSize) {
        // The next header lies past the end: the list ends after the first
        // member, whose data still decodes.
        EXPECT_EQ(s, kOk) << size;
        EXPECT_EQ(got, std::vector<Member>{intact[0]}) << size;
      } else {
        EXPECT_NE(s, kOk) << "UnpackedSize " << size;
      }
      // An add into it fails or succeeds, but never leaves a broken archive name.
      drive_.MakeFile("N.PAS", "n");
      OpenArchive("D.ZMP");
      AddFile("N.PAS");
      CloseArchive();
      EXPECT_TRUE(drive_.Exists("D.ZMP"));
    }
  }
}

}  // namespace
}  // namespace zamp::archive
