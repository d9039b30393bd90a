/*
 * Tests the DOS-style directory search against real host files. A table first checks the wildcard
 * matcher alone; the fixture tests then run FindFirst and FindNext on a folder that TempDrive maps
 * as drive C:. A search lives in its FindRecord: FindFirst fills it, and FindNext moves it on
 * until a code other than kDosOk ends the loop. Later tests hold the search against other ways to
 * reach a name, opening it or asking for it without wildcards, and all must agree on the host
 * file.
 */
#include "platform/files/find_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/dos_files.h"
#include "platform/files/dos_path_internal.h"
#include "platform/files/temp_drive.h"

namespace zamp::platform {
namespace {

// The part before the dot and the extension are matched apart: "*.*" takes README, which has no
// dot, yet "*" refuses A.PAS. "?" may match nothing only at the end of its part, so "A?.PAS" takes
// A.PAS while "A?B" refuses A, where the B is still unmatched.
TEST(WildcardMatches, FollowsTheDosRules) {
  struct Row {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Row rows[] = {
      {"*.*", "README", true},
      {"*.*", "A.PAS", true},
      {"*.*", ".profile", true},
      {"*.PAS", "0042.PAS", true},
      {"*.PAS", "a.pas", true},  // case-insensitive
      {"*.PAS", "A.PA", false},
      {"*.PAS", "A.PASX", false},
      {"*.PAS", "PAS", false},
      {"*", "README", true},
      {"*", "A.PAS", false},  // no dot in the pattern: no extension
      {"?.PAS", "A.PAS", true},
      {"?.PAS", "AB.PAS", false},
      {"A?.PAS", "A.PAS", true},  // a trailing "?" also matches nothing
      {"A?B", "A", false},
      {"CRC.ZMP", "crc.zmp", true},
      {"CRC.ZMP", "crc.zmpx", false},
      {"LONG*.T*", "long_file_name.text", true},
      {"NAME.", "NAME", true},
      {"NAME.", "NAME.X", false},
      {"A.P?", "A.P", true},  // ... in the extension too
      {"A.P?", "A.PAS", false},
      {"*.?", "README", true},
      {"*.?", "A.BC", false},
      {"*A.PAS", "XYZ.PAS", true},  // what follows a "*" in its part is ignored
  };
  for (const Row& row : rows) {
    EXPECT_EQ(WildcardMatches(row.pattern, row.name), row.match)
        << "pattern " << row.pattern << " name " << row.name;
  }
}

class FindFilesTest : public ::testing::Test {
 protected:
  // A.PAS gets five bytes for the size check below; files made without contents get MakeFile's
  // single byte. The names beginning with a dot give one hidden file and one hidden directory.
  FindFilesTest() {
    drive_.MakeFile("d/A.PAS", "12345");
    drive_.MakeFile("d/0042.PAS");
    drive_.MakeFile("d/readme");
    drive_.MakeFile("d/.hidden");
    drive_.MakeFile("d/long_file_name.text");
    drive_.MakeDir("d/SUB");
    drive_.MakeDir("d/.git");
  }

  // Returns the DOS names in the order the search reports them. A FindFirst that fails gives an
  // empty list, just as a search without a match does.
  std::vector<std::string> FindAll(const std::string& spec, std::uint8_t mask) {
    std::vector<std::string> names;
    FindRecord rec;
    std::uint16_t rc = FindFirst(spec, mask, rec);
    while (rc == kDosOk) {
      names.push_back(rec.name);
      rc = FindNext(rec);
    }
    last_rc_ = rc;
    return names;
  }

  // Built before the constructor body that fills it, and anew for each test, so files made by one
  // test are not there for the next.
  zamp::testing::TempDrive drive_;
  std::uint16_t last_rc_ = 0;
};

TEST_F(FindFilesTest, AttributeMaskChoosesHiddenFilesAndDirectories) {
  using Names = std::vector<std::string>;
  struct Row {
    const char* spec;
    std::uint8_t mask;
    Names names;
  };
  // The order counts too. It follows the bytes of the host names, not the DOS names: SUB comes
  // before LONG_FILE_NAME.TEXT because the host file is spelled in lower case. The mask adds kinds
  // to the plain files, and .GIT, both hidden and a directory, appears under neither bit alone.
  const Row rows[] = {
      {"C:\\D\\*.*", 0, {"0042.PAS", "A.PAS", "LONG_FILE_NAME.TEXT", "README"}},
      {"C:\\D\\*.*", kAttrDirectory, {"0042.PAS", "A.PAS", "SUB", "LONG_FILE_NAME.TEXT", "README"}},
      {"c:/d/*.*", kAttrHidden, {".HIDDEN", "0042.PAS", "A.PAS", "LONG_FILE_NAME.TEXT", "README"}},
      {"C:\\D\\*.*", kAttrAnyFile,
       {".GIT", ".HIDDEN", "0042.PAS", "A.PAS", "SUB", "LONG_FILE_NAME.TEXT", "README"}},
      {"C:\\D\\*.PAS", kAttrAnyFile, {"0042.PAS", "A.PAS"}},
      {"C:\\D\\SUB", 0, {}},
      {"C:\\D\\SUB", kAttrDirectory, {"SUB"}},
  };
  for (const Row& row : rows) {
    // The mask is a byte and would print as a character; int shows its number.
    EXPECT_EQ(FindAll(row.spec, row.mask), row.names) << row.spec << " mask " << int{row.mask};
  }
}

TEST_F(FindFilesTest, ReportsEntryFactsAndEndsWithTheDosCodes) {
  drive_.ChangeTo("d");
  FindRecord rec;
  ASSERT_EQ(FindFirst("A.PAS", 0, rec), kDosOk);  // relative to the current directory
  EXPECT_EQ(rec.name, "A.PAS");
  EXPECT_EQ(rec.size, 5u);
  EXPECT_EQ(rec.attr & kAttrArchive, kAttrArchive);
  EXPECT_NE(rec.time, 0u);
  EXPECT_FALSE(rec.host_symlink);
  // Asked twice, because a finished search must go on giving the same code.
  EXPECT_EQ(FindNext(rec), kDosNoMoreFiles);
  EXPECT_EQ(FindNext(rec), kDosNoMoreFiles);

  // An existing directory without a match and a path that cannot be followed give different codes.
  // README is a file, so it cannot stand in the middle of a path; a spec that ends in a backslash
  // names no entry at all.
  EXPECT_EQ(FindFirst("*.ZMP", kAttrAnyFile, rec), kDosFileNotFound);
  EXPECT_EQ(FindFirst("C:\\NOWHERE\\*.*", kAttrAnyFile, rec), kDosPathNotFound);
  EXPECT_EQ(FindFirst("C:\\D\\README\\*.*", kAttrAnyFile, rec), kDosPathNotFound);
  EXPECT_EQ(FindFirst("C:\\D\\", kAttrAnyFile, rec), kDosFileNotFound);
}

// The bytes of a file opened by its DOS name, or the open's error.
std::string ReadDos(std::string_view name) {
  // An open that fails returns a text such as "error 2", which equals none of the file contents
  // used here, so it shows up as a mismatch.
  FileHandle h = kNoHandle;
  if (const std::uint16_t rc = OpenFile(name, OpenMode::kRead, ShareMode::kDenyNone, h); rc != kDosOk) {
    return "error " + std::to_string(rc);
  }
  // 64 bytes hold the short contents of these tests; the string is then cut to the count really
  // read.
  std::string bytes(64, '\0');
  std::uint32_t done = 0;
  ReadFile(h, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done);
  CloseFile(h);
  bytes.resize(done);
  return bytes;
}

// Needs a host file system that tells case apart; otherwise a.txt and A.TXT would be one file.
TEST_F(FindFilesTest, EachDosNameOnceAsTheFileItsLookupOpens) {
  // Host names with one DOS name: spellings that differ in case, and a
  // trailing dot (DOS names never end in "."). The search reports the name
  // once, as the host file that opening the name reads.
  drive_.MakeFile("two/a.txt", "lower a");
  drive_.MakeFile("two/A.TXT", "upper a");  // spelled as the DOS name: wins
  drive_.MakeFile("two/b.txt", "lower b");
  drive_.MakeFile("two/B.tXt", "mixed b");  // no such spelling: the first in byte order
  drive_.MakeFile("two/name.", "dotted");   // NAME
  drive_.MakeFile("two/both", "plain both");
  drive_.MakeFile("two/BOTH.", "dotted both");  // "BOTH." sorts before "both"
  drive_.MakeDir("two/C.TXT");
  drive_.MakeFile("two/c.txt", "file c");  // its name leads to the directory
  using Found = std::vector<std::pair<std::string, std::string>>;  // DOS name, host name
  const auto find_all = [](const std::string& spec, std::uint8_t mask) {
    Found found;
    FindRecord rec;
    for (std::uint16_t rc = FindFirst(spec, mask, rec); rc == kDosOk; rc = FindNext(rec)) {
      found.emplace_back(rec.name, rec.host_name);
    }
    return found;
  };
  struct Row {
    const char* spec;
    std::uint8_t mask;
    Found found;
  };
  // With mask 0, C.TXT is absent instead of falling back to c.txt: the name belongs to the
  // directory, which the mask leaves out. A final dot in the spec asks for an empty extension, so
  // "*." finds BOTH and NAME only.
  const Row rows[] = {
      {"C:\\TWO\\*.*", kAttrAnyFile,
       {{"A.TXT", "A.TXT"}, {"B.TXT", "B.tXt"}, {"BOTH", "BOTH."}, {"C.TXT", "C.TXT"}, {"NAME", "name."}}},
      {"C:\\TWO\\*.*", 0, {{"A.TXT", "A.TXT"}, {"B.TXT", "B.tXt"}, {"BOTH", "BOTH."}, {"NAME", "name."}}},
      {"C:\\TWO\\B.TXT", 0, {{"B.TXT", "B.tXt"}}},
      {"C:\\TWO\\NAME", 0, {{"NAME", "name."}}},
      {"C:\\TWO\\NAME.", 0, {{"NAME", "name."}}},
      {"C:\\TWO\\BOTH.", 0, {{"BOTH", "BOTH."}}},
      {"C:\\TWO\\*.", 0, {{"BOTH", "BOTH."}, {"NAME", "name."}}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(find_all(row.spec, row.mask), row.found) << row.spec << " mask " << int{row.mask};
  }
  // For B.TXT the search reports B.tXt, so opening B.TXT has to read "mixed b", and so does B.TXT
  // with a dot added. Mask 0 keeps the directory out, as it has no bytes to read.
  for (const auto& [dos, host] : find_all("C:\\TWO\\*.*", 0)) {
    EXPECT_EQ(ReadDos("C:\\TWO\\" + dos), drive_.Read("two/" + host)) << dos;
    EXPECT_EQ(ReadDos("C:\\TWO\\" + dos + "."), drive_.Read("two/" + host)) << dos << ".";
  }
  FileHandle h = kNoHandle;
  ASSERT_EQ(CreateFile("C:\\TWO\\NEW.", h), kDosOk);  // made under its DOS name
  CloseFile(h);
  EXPECT_TRUE(drive_.Exists("two/NEW"));
  EXPECT_EQ(find_all("C:\\TWO\\NEW.*", 0), (Found{{"NEW", "NEW"}}));
}

TEST_F(FindFilesTest, FollowsLinksAndMarksThem) {
  // The targets are full host paths; d/gone is never made, which leaves the second link dangling.
  std::filesystem::create_directory_symlink(drive_.Host("d/SUB"), drive_.Host("d/linked"));
  std::filesystem::create_symlink(drive_.Host("d/gone"), drive_.Host("d/dangling"));
  FindRecord rec;
  ASSERT_EQ(FindFirst("C:\\D\\LINKED", kAttrDirectory, rec), kDosOk);
  // The attribute is that of the link's target, with no further bit; only host_symlink tells that
  // a link was followed.
  EXPECT_EQ(rec.attr, kAttrDirectory);
  EXPECT_TRUE(rec.host_symlink);
  EXPECT_EQ(FindFirst("C:\\D\\DANGLING", kAttrAnyFile, rec), kDosFileNotFound);
}

// Makes no TempDrive: C: must show the host's own root here. The devices differ because proc is a
// file system of its own.
TEST(FindFilesHost, MarksTheKernelTrees) {
  FindRecord rec;
  ASSERT_EQ(FindFirst("C:\\PROC", kAttrDirectory, rec), kDosOk);
  EXPECT_TRUE(rec.host_system_tree);
  ASSERT_EQ(FindFirst("C:\\USR", kAttrDirectory, rec), kDosOk);
  EXPECT_FALSE(rec.host_system_tree);
  std::uint64_t usr = 0;
  std::uint64_t proc = 0;
  ASSERT_EQ(DeviceOf("C:\\USR", usr), kDosOk);
  ASSERT_EQ(DeviceOf("C:\\PROC", proc), kDosOk);
  EXPECT_NE(usr, proc);
}

TEST(FindOneName, ReportsWhatTheWholeSearchReportsForThatName) {
  // A search for one name without wildcards is answered by the lookup; it
  // must report what a search of the whole directory reports for that name.
  zamp::testing::TempDrive drive;
  drive.MakeFile("d/a.txt", "lower");
  drive.MakeFile("d/A.TXT", "upper");
  drive.MakeFile("d/b.Txt", "one spelling");
  // Neither spelling is the DOS name itself, so byte order decides: "C" sorts before "c", and
  // Cc.PAS wins.
  drive.MakeFile("d/Cc.PAS", "first");
  drive.MakeFile("d/cC.PAS", "second");
  drive.MakeFile("d/name.", "dot");
  drive.MakeFile("d/.hidden", "h");
  drive.MakeFile("d/readme", "r");
  drive.MakeDir("d/Sub");
  // Relative targets are resolved from the link's own directory, d, where readme exists and
  // nowhere does not.
  std::filesystem::create_symlink("nowhere", drive.Host("d/dangling"));
  std::filesystem::create_symlink("readme", drive.Host("d/link"));
  const char* const names[] = {"A.TXT", "a.txt", "B.TXT", "CC.PAS", "NAME", ".HIDDEN", "README",
                               "SUB",   "DANGLING", "LINK", "MISSING", "B.TX"};
  for (const std::uint8_t mask : {std::uint8_t{0}, std::uint8_t(kAttrHidden | kAttrDirectory)}) {
    std::vector<FoundEntry> all;
    FindRecord r;
    // The whole listing is the reference for the single-name searches under the same mask.
    for (std::uint16_t rc = FindFirst("C:\\D\\*.*", mask, r); rc == 0; rc = FindNext(r)) all.push_back(r);
    for (const char* name : names) {
      const FoundEntry* expected = nullptr;
      for (const FoundEntry& e : all) {
        // Reported names are in upper case, so "a.txt" must be raised before it can equal A.TXT.
        // The pointer stays good because the list no longer grows.
        if (e.name == zamp::platform::detail::UpperAscii(name)) expected = &e;
      }
      FindRecord one;
      const std::uint16_t rc = FindFirst(std::string("C:\\D\\") + name, mask, one);
      const std::string row = std::string(name) + " mask " + std::to_string(mask);
      // 2 is the DOS code for a file not found. It is due for names that do not exist and also for
      // those the mask hides, such as SUB with mask 0.
      ASSERT_EQ(rc, expected ? 0 : 2) << row;
      if (!expected) continue;
      EXPECT_EQ(one.host_name, expected->host_name) << row;
      EXPECT_EQ(one.name, expected->name) << row;
      EXPECT_EQ(one.attr, expected->attr) << row;
      EXPECT_EQ(one.size, expected->size) << row;
      EXPECT_EQ(one.time, expected->time) << row;
      EXPECT_EQ(one.host_symlink, expected->host_symlink) << row;
      EXPECT_EQ(FindNext(one), kDosNoMoreFiles) << row;
    }
  }
  FindRecord r;
  EXPECT_EQ(FindFirst("C:\\NODIR\\A.TXT", 0, r), kDosPathNotFound);
  EXPECT_EQ(FindFirst("C:\\D\\README\\A.TXT", 0, r), kDosPathNotFound);
}

}  // namespace
}  // namespace zamp::platform
