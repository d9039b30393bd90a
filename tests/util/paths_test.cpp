/*
 * Table-driven checks of the path string functions: each test lists inputs with their exact
 * results and a loop compares them, naming the failing input. Functions that take one string share
 * a row type and a loop, while those with a flag, a position or a second argument bring their own.
 * The expectations are non-fatal, so one bad row does not hide the rows after it. Only the joining
 * test needs a drive, because a relative directory there is completed from the current one.
 */
#include "util/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/temp_drive.h"
#include "util/short_string.h"

namespace zamp::util {
namespace {

// The position counts from 1 and is checked on failure too. A name without a dot gives 0, but
// "C:\V1.2\README" gives false with 6, the place of the dot that belongs to the directory.
TEST(ExtensionDot, FindsTheLastDotUnlessADirectoryFollows) {
  struct Row {
    std::string name;
    bool result;
    std::size_t pos;
  };
  const Row rows[] = {
      {"CRC.ZMP", true, 4},
      {"A.B.C", true, 4},
      {"NAME.", true, 5},
      {"README", false, 0},
      {"C:\\V1.2\\README", false, 6},
      {"C:/V1.2/README", false, 6},
      {"A." + std::string(63, 'x') + "\\B", false, 2},  // "\" is the 64th after the dot
      {"A." + std::string(64, 'x') + "\\B", true, 2},   // beyond the 64 searched
  };
  for (const Row& row : rows) {
    // No row expects 99, so a call that returns without setting the position fails the second
    // check.
    std::size_t pos = 99;
    EXPECT_EQ(ExtensionDot(row.name, pos), row.result) << Printable(row.name);
    EXPECT_EQ(pos, row.pos) << Printable(row.name);
  }
}

using OneArg = std::string (*)(std::string_view);
struct OneArgRow {
  // A function pointer prints no useful name, so the row carries the name for the failure message.
  const char* op;
  OneArg fn;
  // A std::string keeps an embedded zero character, which a const char* would end at; some rows
  // depend on this.
  std::string in;
  std::string out;
};

// A failure is reported from inside this loop whichever test called it, so the function name and
// input in the message are what identify the row.
void CheckRows(const OneArgRow* rows, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(rows[i].fn(rows[i].in), rows[i].out)
        << rows[i].op << "(\"" << Printable(rows[i].in) << "\")";
  }
}

// Backslash, slash, colon and the zero character all delimit. PathOnly drops a final slash or
// backslash unless it is the root's, so "C:\DOS\X" gives "C:\DOS" but "C:\X" gives "C:\"; a colon
// or zero character stays.
TEST(NameOperations, SplitAtTheLastDelimiter) {
  const OneArgRow rows[] = {
      {"FileNameOnly", FileNameOnly, "C:\\DOS\\X.TXT", "X.TXT"},
      {"FileNameOnly", FileNameOnly, "X.TXT", "X.TXT"},
      {"FileNameOnly", FileNameOnly, "C:X", "X"},
      {"FileNameOnly", FileNameOnly, "C:\\DOS\\", ""},
      {"FileNameOnly", FileNameOnly, "/home/alice/crc.zmp", "crc.zmp"},
      {"FileNameOnly", FileNameOnly, std::string("AB\0CD", 5), "CD"},
      {"FileNameOnly", FileNameOnly, "C:\\" + std::string(100, 'N'), std::string(64, 'N')},
      {"PathOnly", PathOnly, "C:\\DOS\\X", "C:\\DOS"},
      {"PathOnly", PathOnly, "C:\\X", "C:\\"},
      {"PathOnly", PathOnly, "C:X", "C:"},
      {"PathOnly", PathOnly, "\\X", "\\"},
      {"PathOnly", PathOnly, "C:\\DOS\\", "C:\\DOS"},
      {"PathOnly", PathOnly, "C:/DOS/X", "C:/DOS"},
      {"PathOnly", PathOnly, std::string("AB\0CD", 5), std::string("AB\0", 3)},
      {"PathOnly", PathOnly, "X", ""},
      {"PathOnly", PathOnly, "", ""},
      {"WithBackslash", WithBackslash, "", ""},
      {"WithBackslash", WithBackslash, "C:", "C:"},
      {"WithBackslash", WithBackslash, "C:\\DOS", "C:\\DOS\\"},
      {"WithBackslash", WithBackslash, "C:\\DOS\\", "C:\\DOS\\"},
      {"WithBackslash", WithBackslash, "/home/", "/home/"},
  };
  CheckRows(rows, std::size(rows));
}

// A final dot counts as an extension already present: "NAME." is left alone by the default form
// and becomes "NAME.LZH" by replacement. A dot in a directory does not count, so both forms append
// to "C:\V1.2\README".
TEST(NameOperations, ExtensionsAreAddedOrReplaced) {
  struct Row {
    bool replace;
    const char* name;
    const char* ext;
    const char* out;
  };
  const Row rows[] = {
      {false, "NAME.", "LZH", "NAME."},
      {false, "NAME", "LZH", "NAME.LZH"},
      {false, "CRC.ZMP", "LZH", "CRC.ZMP"},
      {false, "C:\\V1.2\\README", "BAK", "C:\\V1.2\\README.BAK"},
      {true, "NAME.", "LZH", "NAME.LZH"},
      {true, "CRC.ZMP", "BAK", "CRC.BAK"},
      {true, "A.B.C", "X", "A.B.X"},
      {true, "C:\\V1.2\\README", "BAK", "C:\\V1.2\\README.BAK"},
  };
  for (const Row& row : rows) {
    const std::string out = row.replace ? ReplaceExtension(row.name, row.ext)
                                        : AddDefaultExtension(row.name, row.ext);
    EXPECT_EQ(out, row.out) << (row.replace ? "ReplaceExtension " : "AddDefaultExtension ")
                            << row.name << " " << row.ext;
  }
  // 255 characters and ".BAK" would make 259, so the result has to stop at kMaxText.
  EXPECT_EQ(ReplaceExtension(std::string(255, 'A'), "BAK").size(), kMaxText);
}

// DirectoryOfSpec drops the last part if it holds a dot or a wildcard and otherwise takes it as a
// directory; a lone letter is a drive. EnsureBackslash cuts to 79 characters before adding its
// own, so 100 become 80.
TEST(DirectoryFamily, BackslashesAndDesignatedDirectories) {
  const OneArgRow rows[] = {
      {"EnsureBackslash", EnsureBackslash, "", ""},
      {"EnsureBackslash", EnsureBackslash, "C:", "C:"},
      {"EnsureBackslash", EnsureBackslash, "C:\\FOO", "C:\\FOO\\"},
      {"EnsureBackslash", EnsureBackslash, "C:\\FOO\\", "C:\\FOO\\"},
      {"EnsureBackslash", EnsureBackslash, std::string(100, 'A'), std::string(79, 'A') + "\\"},
      {"DropTrailingBackslash", DropTrailingBackslash, "C:\\FOO\\", "C:\\FOO"},
      {"DropTrailingBackslash", DropTrailingBackslash, "C:\\FOO\\\\", "C:\\FOO\\"},
      {"DropTrailingBackslash", DropTrailingBackslash, "C:\\", "C:\\"},
      {"DropTrailingBackslash", DropTrailingBackslash, "\\", "\\"},
      {"DropTrailingBackslash", DropTrailingBackslash, "", ""},
      {"DropTrailingBackslash", DropTrailingBackslash, "FOO", "FOO"},
      {"DirectoryOfSpec", DirectoryOfSpec, "C:\\FOO\\*.ZMP", "C:\\FOO\\"},
      {"DirectoryOfSpec", DirectoryOfSpec, "C:\\FOO", "C:\\FOO\\"},
      {"DirectoryOfSpec", DirectoryOfSpec, "C:\\FOO\\", "C:\\FOO\\"},
      {"DirectoryOfSpec", DirectoryOfSpec, "C", "C:\\"},
      {"DirectoryOfSpec", DirectoryOfSpec, "c", "c:\\"},
      {"DirectoryOfSpec", DirectoryOfSpec, "C:\\", "C:\\"},
      {"DirectoryOfSpec", DirectoryOfSpec, "C:", "C:"},
      {"DirectoryOfSpec", DirectoryOfSpec, "X.INI", ""},
      {"DirectoryOfSpec", DirectoryOfSpec, "FOO\\?", "FOO\\"},
      {"DirectoryOfSpec", DirectoryOfSpec, "C:\\V1.2", "C:\\"},  // a dot makes it a file name
      {"DirectoryOfSpec", DirectoryOfSpec, "/home/alice/*.zmp", "/home/alice\\"},
      {"DirectoryOfSpecNoSlash", DirectoryOfSpecNoSlash, "C:\\FOO\\*.ZMP", "C:\\FOO"},
      {"DirectoryOfSpecNoSlash", DirectoryOfSpecNoSlash, "C", "C:\\"},
      {"DirPart", DirPart, "C:\\COLL\\CRC.ZMP", "C:\\COLL\\"},
      {"NamePart", NamePart, "C:\\COLL\\CRC.ZMP", "CRC"},
      {"NameExtPart", NameExtPart, "C:\\COLL\\CRC.ZMP", "CRC.ZMP"},
      {"NamePart", NamePart, "C:\\DIR\\long_file_name.text", "long_file_name"},
      {"NameExtPart", NameExtPart, "/dir/long_file_name.text", "long_file_name.text"},
      {"NameExtPart", NameExtPart, "C:\\DIR\\", ""},
  };
  CheckRows(rows, std::size(rows));
}

TEST(DirectoryFamily, JoinPathPlacesTheNameInTheDesignatedDirectory) {
  zamp::testing::TempDrive drive;
  drive.MakeDir("work");
  drive.ChangeTo("work");
  struct Row {
    const char* dir;
    const char* name;
    const char* out;
  };
  const Row rows[] = {
      {"C:\\COLL", "CRC.ZMP", "C:\\COLL\\CRC.ZMP"},
      {"C:\\COLL\\", "CRC.ZMP", "C:\\COLL\\CRC.ZMP"},
      {"C:\\COLL\\*.ZMP", "CRC.ZMP", "C:\\COLL\\CRC.ZMP"},
      {"C:\\ZAMP\\ZAMP9502.EXE", "NEWFOR.311", "C:\\ZAMP\\NEWFOR.311"},
      {" c:\\coll", " crc.zmp ", "C:\\COLL\\CRC.ZMP"},
      {"C:\\COLL", "D:\\OTHER\\CRC.ZMP", "C:\\COLL\\CRC.ZMP"},  // the name's own path is dropped
      {"C:\\COLL", "\\SUB", "C:\\COLL\\SUB"},
      {"C:\\COLL", "SUB\\FILE", "C:\\COLL\\SUB\\FILE"},
      {"C", "A.B", "C:\\A.B"},
      {"", "X.INI", "C:\\X.INI"},        // no directory: the root of the current drive
      {"KORVEL.INI", "X.INI", "C:\\X.INI"},
      {"coll", "x.txt", "C:\\WORK\\COLL\\X.TXT"},
      {"/home/alice/zamp", "crc.zmp", "C:\\HOME\\ALICE\\ZAMP\\CRC.ZMP"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(JoinPath(row.dir, row.name), row.out) << "JoinPath(" << row.dir << ", " << row.name << ")";
  }
  // Past 79 characters the join is no path (cut, it would name another
  // file); a directory that fits nowhere designates nothing, not the root.
  EXPECT_EQ(JoinPath("C:\\" + std::string(70, 'D'), "NAME.TXT"), "");
  // 3 + 70 + 9 is 82 characters: too long for JoinPath, but returned whole here.
  EXPECT_EQ(JoinPathUncut("C:\\" + std::string(70, 'D'), "NAME.TXT"),
            "C:\\" + std::string(70, 'D') + "\\NAME.TXT");
  // Here the directory alone has 93 characters, so even the uncut form gives an empty result.
  EXPECT_EQ(JoinPath("C:\\" + std::string(90, 'D'), "NAME.TXT"), "");
  EXPECT_EQ(JoinPathUncut("C:\\" + std::string(90, 'D'), "NAME.TXT"), "");
}

}  // namespace
}  // namespace zamp::util
