// zmp find on a small collection with a damaged member and a file that is
// no archive: each selector and combinations, the lines, the messages and
// the exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "zmp_run.h"

namespace zamp::zmp {
namespace {

using testing::Folder;
using ZmpRun = testing::Run;

class ZmpFind : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(f_ / "coll");
    f_.Write("a/crc16.pas", "function Crc16(var Buf; Len: Word): Word;\r\n{ table driven }\r\n\x1A");
    f_.Write("a/crc32.c", "unsigned long crc32(const void *buf, int len) /* TABLE */\r\n\x1A");
    f_.Write("a/shell.pas", "procedure ShellSort(var A: array of Integer);\r\n\x1A");
    f_.Write("a/qsort.pas", "procedure QuickSort(var A: array of Integer); { table }\r\n\x1A");
    Add("coll/CRC.ZMP", "a/crc16.pas", "AFACF224", "CRC-16 of a buffer", "J. Doe");
    Add("coll/CRC.ZMP", "a/crc32.c", "10000002", "CRC-32 table", "A. Smith");
    Add("coll/sorting.zmp", "a/shell.pas", "50570002", "Shell sort", "D. Shell");
    // zmp names a new archive in capitals; the search shows the name on disk.
    std::filesystem::rename(f_ / "coll/SORTING.ZMP", f_ / "coll/sorting.zmp");
    Add("coll/sorting.zmp", "a/qsort.pas", "50570003", "Quick sort", "j. doe");
    f_.Write("coll/MISC.ZMP", "plain text, no archive\r\n");
    // A byte of QSORT.PAS's packed data flipped: its CRC fails.
    std::string bytes = f_.Read("coll/sorting.zmp");
    const std::size_t at = bytes.find("QSORT.PAS");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 9 + 2 + 3] ^= 0x40;
    f_.Write("coll/sorting.zmp", bytes);
  }

  void Add(const std::string& archive, const std::string& file, const std::string& key, const std::string& subject,
           const std::string& from) {
    const ZmpRun r = f_.Zmp({"a", archive, file, "--key", key, "--subject", subject, "--from", from});
    ASSERT_EQ(r.code, 0) << r;
  }

  Folder f_;
};

const std::string kCrc16 = "coll/CRC.ZMP\tCRC16.PAS\tAFACF224\tCRC-16 of a buffer\tJ. Doe\n";
const std::string kCrc32 = "coll/CRC.ZMP\tCRC32.C\t10000002\tCRC-32 table\tA. Smith\n";
const std::string kShell = "coll/sorting.zmp\tSHELL.PAS\t50570002\tShell sort\tD. Shell\n";
const std::string kQuick = "coll/sorting.zmp\tQSORT.PAS\t50570003\tQuick sort\tj. doe\n";
const std::string kNoArchive = "zmp: coll/MISC.ZMP: not a ZAMP archive (9965)\n";
const std::string kDamaged = "zmp: coll/sorting.zmp: QSORT.PAS: bad CRC, the member is damaged (19962)\n";

TEST_F(ZmpFind, SelectorsCombinationsAndExitCodes) {
  struct Row {
    std::vector<std::string> args;
    int code;
    std::string out;
    std::string err;
  };
  const std::vector<Row> rows = {
      {{"--key", "afacf224"}, 0, kCrc16, kNoArchive},
      {{"--key", "0x50570003"}, 0, kQuick, kNoArchive},  // headers only: the damage is not seen
      {{"--key", "1"}, 1, "", kNoArchive},
      {{"--subject", "SORT"}, 0, kQuick + kShell, kNoArchive},  // members in file order
      {{"--from", "J. DOE"}, 0, kCrc16 + kQuick, kNoArchive},
      {{"--text", "Table"}, 0, kCrc16 + kCrc32, kNoArchive + kDamaged},
      {{"--text", "procedure"}, 0, kShell, kNoArchive + kDamaged},
      {{"--text", "absent"}, 1, "", kNoArchive + kDamaged},
      {{"--subject", "crc", "--from", "smith"}, 0, kCrc32, kNoArchive},
      {{"--from", "doe", "--text", "table"}, 0, kCrc16, kNoArchive + kDamaged},
      {{"--key", "AFACF224", "--subject", "32"}, 1, "", kNoArchive},
      {{"--key", "50570002", "--subject", "shell", "--from", "shell", "--text", "SHELLSORT"}, 0, kShell, kNoArchive},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args = {"find", "coll"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const ZmpRun r = f_.Zmp(args);
    std::string what;
    for (const std::string& a : row.args) what += a + " ";
    EXPECT_EQ(r.code, row.code) << what << r;
    EXPECT_EQ(r.out, row.out) << what << r;
    EXPECT_EQ(r.err, row.err) << what << r;
  }
}

TEST_F(ZmpFind, ArchivesNamedOnTheCommandLineAndTheMatchOpensByItsNames) {
  // Archives in the order given.
  ZmpRun r = f_.Zmp({"find", "coll/sorting.zmp", "coll/CRC.ZMP", "coll/NONE.ZMP", "--from", "."});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out, kQuick + kShell + kCrc16 + kCrc32) << r;
  EXPECT_EQ(r.err, "zmp: coll/NONE.ZMP: file not found (2)\n") << r;
  // The archive and member of a line name the member for the other commands.
  r = f_.Zmp({"p", "coll/CRC.ZMP", "CRC16.PAS"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out, f_.Read("a/crc16.pas"));
  // No folder given: the current one (when ZAMP names none).
  ::unsetenv("ZAMP");
  r = testing::RunZmp(f_ / "coll", {"find", "--key", "10000002"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out, "./CRC.ZMP\tCRC32.C\t10000002\tCRC-32 table\tA. Smith\n") << r;
}

TEST_F(ZmpFind, SelectorsInUtf8FindCodePage437TextsIgnoringCase) {
  f_.Write("fr/ecran.pas", "{ Efface l'\x90" "cran }\r\n\x1A");  // \x90 is E-acute in code page 437
  ZmpRun r = f_.Zmp({"a", "fr/SCREEN.ZMP", "fr/ecran.pas", "--subject", "\u00C9cran effac\u00E9"});
  ASSERT_EQ(r.code, 0) << r;
  for (const std::vector<std::string>& selector :
       {std::vector<std::string>{"--subject", "\u00E9CRAN EFFAC\u00C9"}, {"--text", "L'\u00E9cran"}}) {
    r = f_.Zmp({"find", "fr", selector[0], selector[1]});
    EXPECT_EQ(r.code, 0) << selector[0] << r;
    EXPECT_NE(r.out.find("\tECRAN.PAS\t"), std::string::npos) << selector[0] << r;
  }
  r = f_.Zmp({"find", "fr", "--subject", "ecran"});  // no accent: another letter
  EXPECT_EQ(r.code, 1) << r;
}

TEST_F(ZmpFind, UsageErrorsExitTwoAndSearchNothing) {
  const std::vector<std::vector<std::string>> rows = {
      {"find", "coll"},                       // no selector
      {"find", "coll", "--subject", ""},      // an empty text
      {"find", "coll", "--key", "XYZ"},       // no key
      {"find", "coll", "--text"},             // no value
      {"find", "coll", "--title", "T"},       // another command's option
      {"find", "coll", "--text", "\u20AC"},   // no code page 437 form
  };
  for (const auto& args : rows) {
    const ZmpRun r = f_.Zmp(args);
    EXPECT_EQ(r.code, 2) << args.back() << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_NE(r.err.find("zmp: "), std::string::npos) << r;
    EXPECT_EQ(r.err.find("9965"), std::string::npos) << "searched anyway: " << r;
  }
}

}  // namespace
}  // namespace zamp::zmp
