/*
 * Tests the DOS-style directory search in two stages: the wildcard matcher by itself on a table of
 * names, then whole searches over a temporary folder mapped as drive C:. FindFirst starts a search
 * in a FindRecord and FindNext continues it from the same record until the return code is no
 * longer kDosOk. The fixture makes the same small set of files for each of its tests; the last
 * test searches the host's own root instead.
 */
#include "platform/find_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_files_error.h"
#include "platform/temp_drive.h"

namespace zamp::platform {
namespace {

// A dot splits the pattern and the name into two parts that must both match. "*.?" takes README,
// whose extension is empty, but refuses A.BC, where one "?" cannot cover two letters.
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
  // Host names are partly in lower case to show that results come back in upper case. A leading
  // dot makes an entry hidden.
  FindFilesTest() {
    drive_.MakeFile("d/A.PAS", "12345");
    drive_.MakeFile("d/0042.PAS");
    drive_.MakeFile("d/readme");
    drive_.MakeFile("d/.hidden");
    drive_.MakeFile("d/long_file_name.text");
    drive_.MakeDir("d/SUB");
    drive_.MakeDir("d/.git");
  }

  // Gathers names until the search ends; no match and a failing FindFirst both give an empty list.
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
  // Results are compared in order, and that order is by host spelling: upper-case SUB precedes
  // lower-case long_file_name.text. Hidden entries and directories need their bit in the mask, and
  // .GIT needs both. The bits also apply to a name given in full: SUB is found only with
  // kAttrDirectory.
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
    EXPECT_EQ(FindAll(row.spec, row.mask), row.names) << row.spec << " mask " << int{row.mask};
  }
}

TEST_F(FindFilesTest, ReportsEntryFactsAndEndsWithTheDosCodes) {
  // Moves the host's working directory, against which the bare name A.PAS is then looked up.
  drive_.ChangeTo("d");
  FindRecord rec;
  ASSERT_EQ(FindFirst("A.PAS", 0, rec), kDosOk);  // relative to the current directory
  EXPECT_EQ(rec.name, "A.PAS");
  EXPECT_EQ(rec.size, 5u);
  EXPECT_EQ(rec.attr & kAttrArchive, kAttrArchive);
  EXPECT_NE(rec.time, 0u);
  EXPECT_FALSE(rec.host_symlink);
  EXPECT_EQ(FindNext(rec), kDosNoMoreFiles);
  EXPECT_EQ(FindNext(rec), kDosNoMoreFiles);

  // File not found means that the directory was searched without a match; path not found means
  // that it could not be reached, whether NOWHERE is missing or README is a file.
  EXPECT_EQ(FindFirst("*.ZMP", kAttrAnyFile, rec), kDosFileNotFound);
  EXPECT_EQ(FindFirst("C:\\NOWHERE\\*.*", kAttrAnyFile, rec), kDosPathNotFound);
  EXPECT_EQ(FindFirst("C:\\D\\README\\*.*", kAttrAnyFile, rec), kDosPathNotFound);
  EXPECT_EQ(FindFirst("C:\\D\\", kAttrAnyFile, rec), kDosFileNotFound);
}

TEST_F(FindFilesTest, FollowsLinksAndMarksThem) {
  // One link leads to a directory and is reported with that directory's attribute. The other leads
  // to d/gone, which does not exist, so the search passes over it even with kAttrAnyFile.
  std::filesystem::create_directory_symlink(drive_.Host("d/SUB"), drive_.Host("d/linked"));
  std::filesystem::create_symlink(drive_.Host("d/gone"), drive_.Host("d/dangling"));
  FindRecord rec;
  ASSERT_EQ(FindFirst("C:\\D\\LINKED", kAttrDirectory, rec), kDosOk);
  EXPECT_EQ(rec.attr, kAttrDirectory);
  EXPECT_TRUE(rec.host_symlink);
  EXPECT_EQ(FindFirst("C:\\D\\DANGLING", kAttrAnyFile, rec), kDosFileNotFound);
}

// Uses C: without a temporary folder, so the host's /proc and /usr must be visible there.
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

}  // namespace
}  // namespace zamp::platform
