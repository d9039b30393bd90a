// The byte format: headers, checksum rule, first-header search, trailer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "archive/crc16.h"

namespace zamp::archive {
namespace {

using testing::ArchiveTest;
namespace L = header_layout;

std::string Fixture(const std::string& name) {
  // The check below is EXPECT because gtest's fatal ASSERT works only in functions returning void.
  // A missing file therefore fails the test but still yields an empty string, which the caller
  // goes on to use.
  std::ifstream in(std::string(ZAMP_ARCHIVE_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Going through unsigned char keeps bytes from 0x80 up positive where char is signed; a HeaderSize
// of 195 would otherwise turn into a huge unsigned value.
unsigned Byte(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }
std::uint32_t Le32(const std::string& s, std::size_t i) {
  // Lowest byte first: 78 56 34 12 becomes 0x12345678.
  return Byte(s, i) | (Byte(s, i + 1) << 8) | (Byte(s, i + 2) << 16) | (std::uint32_t{Byte(s, i + 3)} << 24);
}

// One well-formed header of name `name` and `data`, stored, as raw bytes.
std::string StoredHeader(const std::string& name, const std::string& data, int header_size = -1) {
  // Starts zero-filled, so fields not set below add nothing to the checksum. The 189 fixed bytes
  // already include the two DataCrc bytes that follow the name.
  std::string h(L::kBaseSize + name.size(), '\0');
  // A negative header_size selects 187 plus the name length, cut to one byte. Names of 69
  // characters or more wrap it.
  h[0] = static_cast<char>(header_size >= 0 ? header_size : static_cast<int>(L::kReadSize + name.size()));
  h.replace(L::kMethod, 5, "-zm0-");
  for (int i = 0; i < 4; ++i) h[L::kPackedSize + i] = h[L::kUnpackedSize + i] = static_cast<char>(data.size() >> (8 * i));
  h[L::kNameLength] = static_cast<char>(name.size());
  h.replace(L::kName, name.size(), name);
  const std::uint16_t crc = Crc16Update(0, reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  h[L::kName + name.size()] = static_cast<char>(crc & 0xFF);
  h[L::kName + name.size() + 1] = static_cast<char>(crc >> 8);
  // DataCrc is summed up front because the loop is bounded by HeaderSize, which need not match the
  // real header length. For A.TXT the loop adds offsets 2 to 191; with HeaderSize 200, offsets 192
  // to 199 count as 0, and with 1 the loop does not run at all.
  unsigned sum = (crc & 0xFF) + (crc >> 8);
  for (int i = 2; i < static_cast<unsigned char>(h[0]); ++i) {
    sum += i < static_cast<int>(L::kBaseSize - 2 + name.size()) ? static_cast<unsigned char>(h[i]) : 0u;
  }
  h[1] = static_cast<char>(sum);
  return h + data;
}

TEST_F(ArchiveTest, WrittenMembersFollowTheLayoutByteForByte) {
  const std::string zmp = Fixture("small.zmp");
  ASSERT_GT(zmp.size(), 129u);
  // First member 0001.PAS: HeaderSize 187 + 8, method, name after its length byte.
  EXPECT_EQ(Byte(zmp, 0), 195u);
  EXPECT_EQ(zmp.substr(2, 5), "-zm1-");
  EXPECT_EQ(Byte(zmp, 186), 8u);
  EXPECT_EQ(zmp.substr(187, 8), "0001.PAS");
  unsigned sum = 0;
  // The whole header is 197 bytes: 187, the 8-character name, and DataCrc at offsets 195 and 196.
  for (std::size_t i = 2; i < 195 + 2; ++i) sum += Byte(zmp, i);
  EXPECT_EQ(sum & 0xFF, Byte(zmp, 1)) << "sum of bytes 2 .. end of header, DataCrc included";
  EXPECT_EQ(Le32(zmp, 21), 0x12345678u);  // Key written by the filler
  // Text fields begin with a length byte. The literal is split because the C after \x07 is a hex
  // digit and would be taken into the escape.
  EXPECT_EQ(zmp.substr(25, 8), "\x07" "CRC.ZMP");
  // Members follow each other: header, data, next header.
  const std::size_t second = 197 + Le32(zmp, 7);
  EXPECT_EQ(zmp.substr(second + 2, 5), "-zm1-");
  const std::size_t third = second + 197 + Le32(zmp, second + 7);
  EXPECT_EQ(zmp.substr(third + 2, 5), "-zm0-");  // the empty file is stored
  EXPECT_EQ(Le32(zmp, third + 7), 0u);
  const std::size_t marker = third + 197;
  EXPECT_EQ(Byte(zmp, marker), 0u);
  // Trailer: banner, title, count; the file ends right after it.
  ASSERT_EQ(zmp.size(), marker + 1 + 129);
  const std::string trailer = zmp.substr(marker + 1);
  EXPECT_EQ(Byte(trailer, 0), 57u);
  EXPECT_EQ(trailer.substr(1, 57), kArchiveBanner);
  // The title's length byte sits at trailer offset 61 and is 0x16, or 22; the text starts at 62.
  EXPECT_EQ(trailer.substr(61, 23), "\x16" "16/32 BIT CRC ROUTINES");
  EXPECT_EQ(Byte(trailer, 127) | (Byte(trailer, 128) << 8), 3u);
}

TEST_F(ArchiveTest, DirectoryReadsTheDescriptiveFields) {
  drive_.MakeFile("SMALL.ZMP", Fixture("small.zmp"));
  MemberList list;
  ReadDirectory("SMALL.ZMP", list);
  ASSERT_EQ(ArchiveStatus, kOk);
  ASSERT_EQ(list.count, 3);
  const MemberHeader& h = list.first->header;
  EXPECT_EQ(h.name, "0001.PAS");
  EXPECT_EQ(h.Key(), 0x12345678u);
  EXPECT_EQ(h.CategoryFile(), "CRC.ZMP");
  EXPECT_EQ(h.Subject(), "CRC-16 table driven");
  EXPECT_EQ(h.From(), "A. Contributor");
  EXPECT_EQ(h.Extra(), "extra");
  EXPECT_EQ(h.FileDate(), 0x1A21);
  EXPECT_EQ(h.FileTime(), 0x6000);
  // Data starts right after the header: 187 + 8 name characters + 2 DataCrc bytes.
  EXPECT_EQ(list.first->data_pos, 197u);
  FreeDirectory(list);
}

TEST_F(ArchiveTest, HeaderChecksAndTheFirstHeaderSearch) {
  // The final zero byte is the EndMarker, standing where the next HeaderSize would be.
  const std::string good = StoredHeader("A.TXT", "hello") + std::string(1, '\0');
  std::string bad_sum = good;
  // Only the stored sum changes, so the header is still found but fails its check: kBadFormat, not
  // kNotAnArchive.
  bad_sum[1] = static_cast<char>(bad_sum[1] + 1);
  std::string bad_dash = good;
  // Offset 6 is the closing dash of the method. Without it no header is recognised, hence
  // kNotAnArchive.
  bad_dash[6] = '+';
  std::string name_too_long = good;
  name_too_long[L::kNameLength] = static_cast<char>(80);
  const struct {
    const char* what;
    std::string file;
    Status status;
    int members;
  } kCases[] = {
      {"good", good, kOk, 1},
      {"HeaderSize not 187 + n but its sum matches", StoredHeader("A.TXT", "hello", 200) + '\0', kOk, 1},
      {"HeaderSize below 3: only DataCrc is summed", StoredHeader("A.TXT", "hello", 1) + '\0', kOk, 1},
      {"1000-byte prefix", std::string(1000, 'M') + good, kOk, 1},
      {"wrong sum", bad_sum, kBadFormat, 0},
      {"offset 6 not a dash", bad_dash, kNotAnArchive, 0},
      {"name longer than the record holds", name_too_long, kBadFormat, 0},
      {"no EndMarker: the file ends after the member", StoredHeader("A.TXT", "hello"), kOk, 1},
      {"method bytes at offset 0: before the file's start", "-zm0-" + good, kNotAnArchive, 0},
      {"method bytes at offset 1", "x-zm0-" + good, kNotAnArchive, 0},
      {"method bytes beyond the first 2048 bytes", std::string(2100, 'M') + good, kNotAnArchive, 0},
      // The search looks at i < 2048 - 5: a header at 2040 has its "-z" at
      // 2042, the last place looked at; one byte later it is not found.
      {"first header at 2040, the last offset searched", std::string(2040, 'M') + good, kOk, 1},
      {"first header at 2041, past the search", std::string(2041, 'M') + good, kNotAnArchive, 0},
      {"a header found, then only the EndMarker", std::string("\0\0-zm0-\0", 8), kNoMembers, 0},
      {"empty file", "", kNotAnArchive, 0},
  };
  for (const auto& c : kCases) {
    drive_.MakeFile("X.ZMP", c.file);
    MemberList list;
    ReadDirectory("X.ZMP", list);
    EXPECT_EQ(ArchiveStatus, c.status) << c.what;
    EXPECT_EQ(list.count, c.members) << c.what;
    if (c.members == 1) {
      // Extracting shows that the recorded data position is right even behind a prefix of 1000 or
      // 2040 bytes. It uses a list node, so it has to come before FreeDirectory.
      ExtractMember(*list.first);
      EXPECT_EQ(ArchiveStatus, kOk) << c.what;
      EXPECT_EQ(testing::SinkRecorder::Take(), "hello") << c.what;
    }
    FreeDirectory(list);
  }
}

TEST_F(ArchiveTest, TrailerReadKeepsDefaultsUnlessTheBannerHasTheWord) {
  const std::string small = Fixture("small.zmp");
  std::string no_word = small;
  // The trailer is the last 129 bytes, and + 1 skips the banner's length byte. Only six letters
  // change, so the refusal shows that the word is matched with regard to case.
  no_word.replace(small.size() - 129 + 1, 6, "morvak");
  const struct {
    const char* what;
    std::string file;
    Status status;
    const char* title;
    std::uint16_t count;
  } kCases[] = {
      {"valid trailer", small, kOk, "16/32 BIT CRC ROUTINES", 3},
      {"banner in lower case", no_word, kNotAnArchive, "UNTITLED", 0},
      {"file too short for a trailer", small.substr(0, 100), kNotAnArchive, "UNTITLED", 0},
      {"empty file", "", kOk, "UNTITLED", 0},
  };
  for (const auto& c : kCases) {
    drive_.MakeFile("T.ZMP", c.file);
    OpenArchive("T.ZMP");
    // Cleared after opening, because ReadTrailer keeps the defaults when a status is already set,
    // and the valid case would then fail.
    ArchiveStatus = kOk;
    ArchiveTrailer t;
    // A title that is neither the default nor the stored one shows that ReadTrailer replaces the
    // caller's record even when it fails.
    t.SetTitle(TitleText("GARBAGE"));
    ReadTrailer(t);
    EXPECT_EQ(ArchiveStatus, c.status) << c.what;
    EXPECT_EQ(t.Title(), c.title) << c.what;
    EXPECT_EQ(t.MemberCount(), c.count) << c.what;
    // True for the failed reads as well, since the defaults carry the banner word themselves.
    EXPECT_TRUE(t.HasBannerWord()) << c.what;
    CloseArchive();
  }
  // A status set before the read stays, and the caller keeps the defaults
  // even when the trailer itself is sound.
  for (const std::string& file : {small.substr(0, 100), small}) {
    drive_.MakeFile("T.ZMP", file);
    OpenArchive("T.ZMP");
    // Set after OpenArchive so that ReadTrailer is the call that meets the pending status.
    ArchiveStatus = 5;
    ArchiveTrailer t;
    t.SetTitle(TitleText("GARBAGE"));
    ReadTrailer(t);
    EXPECT_EQ(ArchiveStatus, 5) << file.size() << " bytes";
    EXPECT_EQ(t.Title(), "UNTITLED") << file.size() << " bytes";
    EXPECT_EQ(t.MemberCount(), 0) << file.size() << " bytes";
    CloseArchive();
  }
}

TEST_F(ArchiveTest, MembersWithNamesOf70To79CharactersAreCopiedWhole) {
  // HeaderSize wraps for such names (257 -> 1, 266 -> 10); a copy must find
  // the header by the name's real length, not by HeaderSize.
  const std::string name70 = std::string(65, 'D') + "\\X.PA";
  const std::string name79 = std::string(74, 'E') + "\\Y.PA";
  ASSERT_EQ(name70.size(), 70u);
  ASSERT_EQ(name79.size(), 79u);
  // StoredHeader wraps HeaderSize in the same way, so the sum for the first name covers DataCrc
  // alone, and for the second DataCrc plus offsets 2 to 9.
  const std::string first = StoredHeader(name70, "seventy");
  const std::string second = StoredHeader(name79, "seventy-nine");
  drive_.MakeFile("LONG.ZMP", first + second + std::string(1, '\0'));
  drive_.MakeFile("A.PAS", "a");
  OpenArchive("LONG.ZMP");
  // Adding a member forces a rewrite that has to copy both long-named ones; the new one comes out
  // ahead of them.
  AddFile("A.PAS");
  ASSERT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  const std::string out = drive_.Read("LONG.ZMP");
  const std::size_t a = L::kBaseSize + 5 + 1;  // A.PAS stored: 189 + 5 + 1 byte
  ASSERT_GE(out.size(), a + first.size() + second.size());
  // A.PAS fills offsets 0 to 194. The first copy starts at 195 and takes 189 + 70 + 7 = 266 bytes,
  // so the second starts at 461.
  EXPECT_TRUE(out.substr(a, first.size()) == first) << "70 characters";
  EXPECT_TRUE(out.substr(a + first.size(), second.size()) == second) << "79 characters";
  MemberList list;
  ReadDirectory("LONG.ZMP", list);
  EXPECT_EQ(ArchiveStatus, kOk);
  ASSERT_EQ(list.count, 3);
  // The last member is reached only by stepping correctly over the wrapped header before it, and
  // its text confirms the position.
  ExtractMember(*list.last);
  EXPECT_EQ(ArchiveStatus, kOk);
  EXPECT_EQ(testing::SinkRecorder::Take(), "seventy-nine");
  FreeDirectory(list);
}

TEST_F(ArchiveTest, TrailerWriteGoesAfterTheEndMarkerAndCutsTheRest) {
  const std::string small = Fixture("small.zmp");
  // One EndMarker byte and the 129-byte trailer make up the last 130 bytes.
  const std::size_t marker = small.size() - 130;
  const struct {
    const char* what;
    std::string file;
  } kCases[] = {
      {"junk after the trailer", small + std::string(500, 'J')},
      {"no trailer yet", small.substr(0, marker + 1)},
      {"no EndMarker either", small.substr(0, marker)},
  };
  for (const auto& c : kCases) {
    drive_.MakeFile("W.ZMP", c.file);
    OpenArchive("W.ZMP");
    ArchiveTrailer t;
    t.SetTitle(TitleText("NEW TITLE"));
    // The caller's banner must not reach the file: the standard one is written in its place. The
    // count comes from the argument, so 7 is stored although the archive holds three members.
    t.SetBanner(BannerText("whatever the caller had"));
    WriteTrailer(t, 7);
    EXPECT_EQ(ArchiveStatus, kOk) << c.what;
    CloseArchive();
    const std::string out = drive_.Read("W.ZMP");
    // All three inputs end up the same length: the 500 junk bytes are cut, and a missing EndMarker
    // or trailer is supplied.
    ASSERT_EQ(out.size(), marker + 130) << c.what;
    EXPECT_EQ(out.substr(0, marker), small.substr(0, marker)) << c.what;
    EXPECT_EQ(Byte(out, marker), 0u) << c.what;
    // One byte skips the EndMarker and another the banner's length byte.
    EXPECT_EQ(out.substr(marker + 2, 57), kArchiveBanner) << c.what;
    EXPECT_EQ(out.substr(marker + 1 + 62, 9), "NEW TITLE") << c.what;
    EXPECT_EQ(Byte(out, out.size() - 2), 7u) << c.what;
  }
  // A damaged header, or a last member whose data the file's end cuts off
  // (its next header would lie past the end, up to 4 GB away): nothing is
  // written.
  std::string bad_sum = small;
  bad_sum[1] = static_cast<char>(bad_sum[1] ^ 0x55);
  std::string far_end = small;
  // This is the top byte of the little-endian PackedSize, so the next header would lie about 2 GB
  // further on.
  far_end[L::kPackedSize + 3] = 0x7F;
  // The stored sum moves by the same difference, modulo 256, so the checksum still matches and the
  // refusal has to come from the position. An old top byte of 0 would add 127.
  far_end[1] = static_cast<char>(Byte(far_end, 1) + 0x7F - Byte(small, L::kPackedSize + 3));
  // The third member has no data, so dropping 5 bytes before the EndMarker cuts into its header:
  // DataCrc and the last three name characters are gone.
  for (const std::string& damaged : {bad_sum, small.substr(0, marker - 5), far_end}) {
    drive_.MakeFile("W.ZMP", damaged);
    OpenArchive("W.ZMP");
    ArchiveStatus = kOk;
    WriteTrailer(ArchiveTrailer::Defaults(), 1);
    EXPECT_EQ(ArchiveStatus, kBadFormat) << damaged.size() << " bytes";
    CloseArchive();
    EXPECT_TRUE(drive_.Read("W.ZMP") == damaged) << damaged.size() << " bytes";
  }
}

}  // namespace
}  // namespace zamp::archive
