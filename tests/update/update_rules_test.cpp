// The merge rules in whole runs on small fixtures: obsolete snippets, member
// numbers, titles, files that are no archives, package categories that name
// more than a file.
#include <gtest/gtest.h>

#include "update/run_fixture.h"

namespace zamp::update::testing {
namespace {

const std::string kEnd = "\x1A";

std::vector<std::string> MemberNames(const ArchiveView& v) {
  std::vector<std::string> names;
  for (const MemberView& m : v.members) names.push_back(m.name + ":" + std::to_string(m.key));
  return names;
}

using UpdateRules = UpdateRunFixture;

TEST_F(UpdateRules, ObsoleteSnippetsAreDeletedAndTrailersCountDown) {
  MakeCollection({
      {"NETWORK.ZMP", "obsolete and alone", 0x89276D8A},
      {"COMM.ZMP", "obsolete among others", 0x85719A19},
      {"COMM.ZMP", "second", 0x200},
      {"COMM.ZMP", "third", 0x300},
      {"CRC.ZMP", "no obsolete key here", 0x400},
      {"DIRS.ZMP", "same key twice: only the first goes", 0x9492A996},
      {"DIRS.ZMP", "same key twice: only the first goes", 0x9492A996},
  });
  const std::string crc = ReadHost(zamp("CRC.ZMP"));
  // COMM.ZMP is now 0002 and 0003 with the count 2: the new member must
  // not take the name 0003.PAS.
  MakePackage({{"COMM.ZMP", "new in COMM", 0x500}});
  ASSERT_EQ(Run().code, 0);

  EXPECT_FALSE(fs::exists(zamp("NETWORK.ZMP")));   // its only member went: erased
  EXPECT_EQ(ReadHost(zamp("CRC.ZMP")), crc);         // nothing to delete: untouched
  const ArchiveView comm = ReadArchive(zamp("COMM.ZMP"));
  ASSERT_EQ(comm.status, 0);
  EXPECT_EQ(MemberNames(comm), (std::vector<std::string>{"0002.PAS:512", "0003.PAS:768", "0004.PAS:1280"}));
  EXPECT_EQ(comm.members[0].data, "second");
  EXPECT_EQ(comm.members[1].data, "third");
  EXPECT_EQ(comm.members[2].data, "new in COMM" + kEnd);
  EXPECT_EQ(comm.count, 3);
  EXPECT_EQ(comm.title, "FIXTURE TITLE");
  const ArchiveView dirs = ReadArchive(zamp("DIRS.ZMP"));
  EXPECT_EQ(MemberNames(dirs), (std::vector<std::string>{"0002.PAS:2492639638"}));
  EXPECT_EQ(dirs.count, 1);
}

TEST_F(UpdateRules, NewArchivesTakeTheirTitleFromTheCategoryTable) {
  // Written by the archive module: zmp refuses two snippets with one key.
  MakeRawPackage(root_ + "/STAGE",
                 {
                     {"MOUSE.ZMP", "rodent", 1, "Same subject"},
                     {"ZZTOP.ZMP", "unknown category", 2},
                     {"S.ZMP", "inside ARCHIVES.ZMP, the first row holding it", 3},
                     {"MOUSE.ZMP", "another key, the same subject", 4, "Same subject"},
                     {"MOUSE.ZMP", "the first key again", 1, "Other subject"},
                 },
                 run("ZAMP9502.EXE"));
  ASSERT_EQ(Run().code, 0);
  const ArchiveView mouse = ReadArchive(zamp("MOUSE.ZMP"));
  EXPECT_EQ(mouse.title, "RODENT MANAGMENT ROUTINES");
  EXPECT_EQ(MemberNames(mouse), (std::vector<std::string>{"0001.PAS:1", "0002.PAS:4"}));
  EXPECT_EQ(mouse.members[1].data, "another key, the same subject" + kEnd);
  EXPECT_EQ(mouse.count, 2);
  EXPECT_EQ(ReadArchive(zamp("ZZTOP.ZMP")).title, "UNKNOWN TITLE");
  const ArchiveView s = ReadArchive(zamp("S.ZMP"));
  EXPECT_EQ(s.title, "ARCHIVE FILE HANDLING ROUTINES");
  EXPECT_EQ(MemberNames(s), (std::vector<std::string>{"0001.PAS:3"}));
  EXPECT_EQ(s.count, 1);
}

TEST_F(UpdateRules, FilesThatAreNoArchivesAreNeverChanged) {
  // Shorter than 5 bytes, a text, an archive of another method ("-lh5-"),
  // and a directory with the category's name.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"SHORT.ZMP", "-zm"}, {"TEXT.ZMP", "just a text\r\n"}, {"LHA.ZMP", std::string("\x16\x00-lh5-rest of it", 17)}};
  for (const auto& [name, bytes] : files) WriteHost(zamp(name), bytes);
  fs::create_directories(zamp("DIR.ZMP"));
  MakePackage({{"SHORT.ZMP", "a", 1}, {"TEXT.ZMP", "b", 2}, {"LHA.ZMP", "c", 3}, {"DIR.ZMP", "d", 4},
               {"GOOD.ZMP", "e", 5}});
  const ProcessResult r = Run();
  // The directory cannot be made an archive: that ends the run.
  EXPECT_EQ(r.code, 1);
  for (const auto& [name, bytes] : files) EXPECT_EQ(ReadHost(zamp(name)), bytes) << name;
  EXPECT_TRUE(fs::is_directory(zamp("DIR.ZMP")));
  EXPECT_TRUE(fs::is_empty(zamp("DIR.ZMP")));
  EXPECT_FALSE(fs::exists(zamp("GOOD.ZMP")));
  EXPECT_NE(Screen("wait 2").find("ERROR : ZAMP file. "), std::string::npos) << Screen("wait 2");
}

TEST_F(UpdateRules, ArchiveWithoutAValidTrailerIsCountedMemberByMember) {
  MakeCollection({{"SOUND.ZMP", "one", 0x10}, {"SOUND.ZMP", "two", 0x20}, {"SOUND.ZMP", "three", 0x30},
                  {"COMM.ZMP", "obsolete", 0x85719A19}, {"COMM.ZMP", "kept", 0x40}});
  // The banner word goes: the trailers fail their check (count read as 0).
  for (const char* name : {"SOUND.ZMP", "COMM.ZMP"}) {
    std::string bytes = ReadHost(zamp(name));
    const std::size_t banner = bytes.find("MORVAK");
    ASSERT_NE(banner, std::string::npos);
    bytes.replace(banner, 6, "XXXXXX");
    WriteHost(zamp(name), bytes);
  }
  MakePackage({{"SOUND.ZMP", "four", 0x50}, {"COMM.ZMP", "new", 0x60}});
  ASSERT_EQ(Run().code, 0);
  const ArchiveView sound = ReadArchive(zamp("SOUND.ZMP"));
  ASSERT_EQ(sound.status, 0);
  EXPECT_EQ(MemberNames(sound),
            (std::vector<std::string>{"0001.PAS:16", "0002.PAS:32", "0003.PAS:48", "0004.PAS:80"}));
  EXPECT_EQ(sound.count, 4);
  EXPECT_EQ(sound.title, "SOUND & MUSIC ROUTINES");
  const ArchiveView comm = ReadArchive(zamp("COMM.ZMP"));
  EXPECT_EQ(MemberNames(comm), (std::vector<std::string>{"0002.PAS:64", "0003.PAS:96"}));
  EXPECT_EQ(comm.count, 2);
  EXPECT_TRUE(comm.banner);
  // The deletion wrote the trailer anew, with the category's title.
  EXPECT_EQ(comm.title, "SERIAL COMMUNICATIONS ROUTINES");
}

TEST_F(UpdateRules, PackageCategoriesNeverReachOutsideTheCollection) {
  MakeRawPackage(root_ + "/STAGE",
                 {{"..\\EVIL.ZMP", "up one", 1}, {"C:\\ABS.ZMP", "absolute", 2}, {"/HOST.ZMP", "slash", 3},
                  {"..\\", "nothing left", 4}, {"..", "dot dot", 5}, {"*.ZMP", "wild", 6}, {"", "empty", 7}},
                 run("ZAMP9502.EXE"));
  fs::create_directories(root_ + "/OTHER");
  const ProcessResult r = Run();
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Names(zamp_dir()), (std::set<std::string>{"ABS.ZMP", "EVIL.ZMP", "HOST.ZMP"}));
  EXPECT_EQ(Names(root_), (std::set<std::string>{"OTHER", "RUN", "SCREENS.TXT", "STAGE", "ZAMP"}));
  EXPECT_EQ(MemberNames(ReadArchive(zamp("EVIL.ZMP"))), (std::vector<std::string>{"0001.PAS:1"}));
  EXPECT_EQ(Count("member "), 7);
}

TEST_F(UpdateRules, CollectionInADirectoryNamedWithADot) {
  const std::string dir = root_ + "/snippets.v3";
  fs::create_directories(dir);
  MakePackage({{"CRC.ZMP", "into the dotted directory", 7}});
  // Typed without a trailing "\\" (and upper-cased by the question).
  RunOptions o;
  o.keys = "ctrl-y,t=/snippets.v3,enter,esc";
  ASSERT_EQ(Run(o).code, 0);
  EXPECT_EQ(Names(dir), (std::set<std::string>{"CRC.ZMP"}));
  EXPECT_EQ(MemberNames(ReadArchive(dir + "/CRC.ZMP")), (std::vector<std::string>{"0001.PAS:7"}));
  EXPECT_EQ(Names(root_), (std::set<std::string>{"PKGSRC", "RUN", "SCREENS.TXT", "ZAMP", "snippets.v3"}));
  EXPECT_TRUE(fs::is_empty(zamp_dir()));
}

TEST_F(UpdateRules, ACollectionWithoutRoomForANameGetsADriveOfItsOwn) {
  // C:\ + 70 letters + \ is 74 characters: the collection itself fits, but
  // no category archive inside it would. It is reached as D:\ instead.
  const std::string name(70, 'D');
  fs::create_directories(root_ + "/" + name);
  MakePackage({{"CRC.ZMP", "in a drive of its own", 7}});
  RunOptions o;
  o.env = {"ZAMP=C:\\" + name + "\\"};
  const ProcessResult r = Run(o);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(screens_.find("ZAMP Files Path : D:\\"), std::string::npos) << screens_.substr(0, 4000);
  EXPECT_EQ(Names(root_ + "/" + name), (std::set<std::string>{"CRC.ZMP"}));
  EXPECT_EQ(MemberNames(ReadArchive(root_ + "/" + name + "/CRC.ZMP")),
            (std::vector<std::string>{"0001.PAS:7"}));
}

}  // namespace
}  // namespace zamp::update::testing

namespace zamp::update::testing {
namespace {

TEST_F(UpdateRules, MemberFilesPassThroughAWorkFolderOfTheProgramsOwn) {
  // Snippets the user extracted beside the program, named as members are.
  WriteHost(run("0001.PAS"), "the user's own 0001\r\n");
  WriteHost(run("0003.pas"), "the user's own 0003\r\n");
  // What a killed run left in its work folder.
  WriteHost(run("ZAMP9502.)W(/0001.PAS"), "left by a killed run\r\n");
  WriteHost(run("ZAMP9502.)W(/0003.PAS"), "left by a killed run\r\n");
  MakeCollection({{"CRC.ZMP", "one", 0x11}, {"CRC.ZMP", "two", 0x12}});
  MakePackage({{"MATH.ZMP", "new archive", 0x21}, {"CRC.ZMP", "third", 0x22}});
  ASSERT_EQ(Run().code, 0);
  EXPECT_EQ(ReadHost(run("0001.PAS")), "the user's own 0001\r\n");
  EXPECT_EQ(ReadHost(run("0003.pas")), "the user's own 0003\r\n");
  // The work folder went with what was in it.
  EXPECT_EQ(Names(run_dir()), (std::set<std::string>{"0001.PAS", "0003.pas", "ZAMP9502.EXE"}));
  // Member names follow the trailer's count, whatever files lie about.
  const ArchiveView math = ReadArchive(zamp("MATH.ZMP"));
  EXPECT_EQ(MemberNames(math), (std::vector<std::string>{"0001.PAS:33"}));
  EXPECT_EQ(math.members[0].data, "new archive" + kEnd);
  EXPECT_EQ(math.count, 1);
  const ArchiveView crc = ReadArchive(zamp("CRC.ZMP"));
  EXPECT_EQ(MemberNames(crc), (std::vector<std::string>{"0001.PAS:17", "0002.PAS:18", "0003.PAS:34"}));
  EXPECT_EQ(crc.members[2].data, "third" + kEnd);
  EXPECT_EQ(crc.count, 3);
}

TEST_F(UpdateRules, AFileOfTheWorkFolderNameIsNeverTouched) {
  WriteHost(run("ZAMP9502.)W("), "the user's file\r\n");
  MakePackage({{"MATH.ZMP", "new archive", 0x21}});
  EXPECT_EQ(Run().code, 1);
  EXPECT_NE(screens_.find("ERROR : ZAMP file. Unable to create output file"), std::string::npos)
      << screens_.substr(0, 3000);
  EXPECT_EQ(ReadHost(run("ZAMP9502.)W(")), "the user's file\r\n");
  EXPECT_FALSE(fs::exists(zamp("MATH.ZMP")));
}

}  // namespace
}  // namespace zamp::update::testing

namespace zamp::update::testing {
namespace {

// Row `row` (from 1) of a screen dump: its text and its attributes, one
// byte per column.
struct DumpRow {
  std::string text;
  std::vector<int> attrs;
};
DumpRow RowOf(const std::string& dump, int row) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  DumpRow r;
  if (lines.size() < 53) return r;
  r.text = lines[static_cast<std::size_t>(row)];
  std::map<char, int> legend;
  std::istringstream codes(lines[52]);
  for (std::string code; codes >> code;) legend[code[0]] = std::stoi(code.substr(2), nullptr, 16);
  for (const char c : lines[static_cast<std::size_t>(26 + row)]) r.attrs.push_back(legend[c]);
  return r;
}

TEST_F(UpdateRules, ProgressLineMarksWithTildeAndEndsWhereTheTimeBegins) {
  // 40 characters, the most a subject holds.
  MakePackage({{"DATETIME.ZMP", "x", 1, "a ~marked~ word, then a subject cut shor"}});
  ASSERT_EQ(Run().code, 0);
  const DumpRow r = RowOf(Screen("member 1"), 16);
  // Columns 7 to 58 show the line without its "~", then the time covers
  // the rest ("hor").
  EXPECT_NE(r.text.find("1   DATETIME.ZMP a marked word, then a subject cut sTime : 00:0"), std::string::npos)
      << r.text;
  ASSERT_EQ(r.attrs.size(), 80u);
  // Colour 3 of the light grey set (70) is the line's colour, colour 1 (78)
  // its marked part: "a" at column 24, "marked" at 26 to 31, " word" after.
  const auto at = [&](int col) { return r.attrs[static_cast<std::size_t>(col - 1)]; };
  EXPECT_EQ(at(24), 0x70);
  for (int col = 26; col <= 31; ++col) EXPECT_EQ(at(col), 0x78) << col;
  EXPECT_EQ(at(32), 0x70);
  EXPECT_EQ(at(59), 0x70);  // the time
}

}  // namespace
}  // namespace zamp::update::testing
