// The error catalogue: texts (blanks and spellings exactly), ranges, the
// unknown-code form, loci and the extended-error query.
#include <gtest/gtest.h>

#include <string>

#include "errors/error_catalogue.h"
#include "platform/files/dos_files.h"
#include "platform/files/temp_drive.h"
#include "util/short_string.h"

namespace zamp::errors {
namespace {

// Checks the lookups from an error code to its text and to its locus, and the query for the
// system's last failed call. The texts run as a parameterized suite with one test per row, while
// ranges and loci are walked in loops that name the failing code. The lookups need just a code,
// but the query depends on order: a call must fail first, and the global DosMajorVersion decides
// whether the system is asked at all.
struct TextRow {
  std::uint16_t code;
  std::string text;
};

// GoogleTest finds this overload through the namespace of TextRow and uses it to print the
// parameter, so a failing row is named by its code instead of a dump of its bytes.
void PrintTo(const TextRow& row, std::ostream* os) { *os << row.code; }

class ErrorTextTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(ErrorTextTest, GivesTheCatalogueText) {
  // Both sides go through the same conversion, since some texts hold bytes above 127, such as \xAE
  // and \xAF, that do not print well in a failure message.
  EXPECT_EQ(util::Printable(ErrorText(GetParam().code)), util::Printable(GetParam().text));
}

// Every group, the first and last code of each, and the texts whose blanks,
// spellings or shared entries are easy to get wrong.
INSTANTIATE_TEST_SUITE_P(
    Groups, ErrorTextTest,
    ::testing::Values(
        TextRow{1, "Invalid DOS Function Number"}, TextRow{2, "File not found "},
        TextRow{6, "Invalid file handle "}, TextRow{14, "Unknown Unit"}, TextRow{20, "Unknown Unit"},
        TextRow{15, "Invalid drive number "}, TextRow{36, "Sharing Buffer Exceeded"},
        TextRow{50, "Unsupported Network Request"}, TextRow{72, "Print or Disk File Paused"},
        TextRow{80, "File Already Exists"}, TextRow{94, "EMS Memory Swap Error"},
        TextRow{98, "Disk Full"}, TextRow{106, "Invalid numeric format"},
        TextRow{150, "Disk is write_protected"}, TextRow{152, "Drive not ready"},
        TextRow{163, "Sharing Confilct"}, TextRow{200, "Division by zero "},
        TextRow{202, "Stack overflow error "}, TextRow{207, "Invalid floating point operation "},
        TextRow{390, "Serial Port TIMEOUT"}, TextRow{399, "Serial Port NOT Responding"},
        TextRow{1008, "EMS Memory Swap Error "}, TextRow{9900, "Invalid path name"},
        TextRow{9906, "Write request exceeds 64K bytes"}, TextRow{9908, "Invalid access code"},
        TextRow{10000, "Page buffer is smaller than \xAEMaxHeight\xAF"},
        TextRow{10120, "\xAEPageSize\xAF incompatible with Fileblock"},
        TextRow{10121, "\xAEMaxKeyLen\xAF too small"},
        TextRow{10040, "Insufficient memory for Fileblock descriptor"},
        TextRow{10100, "Insufficient memory to allocate Fileblock"},
        TextRow{10356, "Insufficient memory to allocate Fileblock"},
        TextRow{10110, "Drive not ready"},
        TextRow{10323, "Close of fileblock not possible because of a not removeable lock"},
        TextRow{10399, "A lock prevents the operation"}, TextRow{10397, "A lock prevents the doing"},
        TextRow{10465, ".SAV File already Exists !!"},
        // No entry: the code right-aligned in three characters and a blank.
        TextRow{0, "Unknown error #  0 "}, TextRow{7, "Memory Control Block Destroyed"},
        TextRow{37, "Unknown error # 37 "}, TextRow{300, "Unknown error #300 "},
        TextRow{9907, "Unknown error #9907 "}, TextRow{10466, "Unknown error #10466 "},
        TextRow{65535, "Unknown error #65535 "}));

TEST(ErrorTextRangeTest, RangesCoverEveryCodeBetweenTheirEnds) {
  for (std::uint16_t code = 10001; code <= 10009; ++code) {
    EXPECT_EQ(ErrorText(code), "Serious I/O error occurred while in save mode") << code;
  }
  for (std::uint16_t code = 10340; code <= 10342; ++code) {
    EXPECT_EQ(ErrorText(code), "Fileblock unlock attempt failed") << code;
  }
  // These codes lie just beyond a range or in a gap: 10339 and 10343 enclose 10340 to 10342.
  // Searching backwards from position 0 can match only at the start, so the result 0 means the
  // text begins with the unknown-error form.
  for (const std::uint16_t outside : {10339, 10343, 10011, 81, 99, 208, 9899}) {
    EXPECT_EQ(ErrorText(outside).rfind("Unknown error #", 0), 0u) << outside;
  }
}

TEST(ErrorLocusTest, FollowsTheLocusTable) {
  const struct {
    std::uint16_t code;
    std::uint8_t locus;
  } rows[] = {{94, 5},    {98, 1},    {100, 1},  {105, 1},   {106, 100},  {150, 1},   {153, 100},
              {154, 100}, {155, 1},   {158, 1},  {159, 4},   {160, 1},    {161, 1},   {162, 100},
              {163, 10},  {200, 100}, {201, 5},  {202, 5},   {207, 5},    {390, 4},   {399, 4},
              {1008, 5},  {9900, 50}, {10500, 50}, {10999, 50}, {0, 0},     {2, 0},     {99, 0},
              {208, 0},   {11000, 0}, {9899, 0}};
  // The rows pair neighbours on both sides of a border: 98 gives 1, 99 gives 0 and 100 gives 1
  // again; 9899 gives 0 and 9900 gives 50; 10999 gives 50 and 11000 gives 0.
  for (const auto& row : rows) EXPECT_EQ(ErrorLocus(row.code), row.locus) << row.code;
}

TEST(ExtendedErrorTest, ReportsTheLastFailedCallFromVersionThreeOn) {
  testing::TempDrive drive;
  platform::FileHandle handle = platform::kNoHandle;
  // The failed open leaves error 2, file not found, behind for the query below; no other file call
  // may come between them.
  ASSERT_EQ(platform::OpenFile("NOSUCH.FIL", platform::OpenMode::kRead,
                               platform::ShareMode::kCompatibility, handle),
            2);
  StartErrorCatalogue();
  EXPECT_EQ(DosMajorVersion, 5);
  // The 9s are marks: a value still 9 after the call would mean that the output was not written.
  std::uint8_t error_class = 9, action = 9, locus = 9;
  EXPECT_EQ(ExtendedError(error_class, action, locus), 2);
  EXPECT_EQ(locus, 2) << "file services act on a block device";
  EXPECT_NE(error_class, 9);

  // Below version 3 the query returns 0 and leaves its three outputs alone, so the 77s must
  // survive. A caller must therefore not read them after a result of 0.
  DosMajorVersion = 2;
  error_class = action = locus = 77;
  EXPECT_EQ(ExtendedError(error_class, action, locus), 0);
  EXPECT_EQ(error_class, 77);
  EXPECT_EQ(action, 77);
  EXPECT_EQ(locus, 77);
  // Sets the global version again, so that later tests in the same process do not run with version
  // 2.
  StartErrorCatalogue();
}

}  // namespace
}  // namespace zamp::errors
