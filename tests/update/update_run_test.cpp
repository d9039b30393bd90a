// Whole runs of the update program, each checked afterwards byte for byte:
// the members of every archive (headers and data), the trailers' titles and
// counts, and which files exist.
#include <gtest/gtest.h>

#include "update/run_fixture.h"

namespace zamp::update::testing {
namespace {

const std::string kEnd = "\x1A";  // the end mark every saved snippet ends with

std::string DemoFile(const std::string& name) { return ReadHost(std::string(DEMO_DIR) + "/" + name); }

class UpdateRunTest : public UpdateRunFixture {
 protected:
  // The demo: its package appended to the carrier, its collection, its NEWFOR.311.
  void LayOutDemo() {
    Zmp(DEMO_DIR, {"pack", "package.manifest", "-o", run("ZAMP9502.EXE"), "--program", CARRIER_PROGRAM});
    const ProcessResult r = RunProcess(DEMO_DIR, "/bin/bash", {"make-collection.sh", ZMP_BINARY, zamp_dir()});
    ASSERT_EQ(r.code, 0) << r.err;
    WriteHost(run("NEWFOR.311"), DemoFile("NEWFOR.311"));
  }

  // Every member of the archive: name, key, and the data that snippet file
  // plus the end mark gives; descriptive fields and date as the package
  // member of that key has them.
  void ExpectArchive(const std::string& archive, const std::string& title,
                     const std::vector<std::tuple<std::string, std::uint32_t, std::string>>& members,
                     std::uint16_t count, const ArchiveView& package) {
    SCOPED_TRACE(archive);
    const ArchiveView v = ReadArchive(zamp(archive));
    ASSERT_EQ(v.status, 0);
    EXPECT_TRUE(v.banner);
    EXPECT_EQ(v.title, title);
    EXPECT_EQ(v.count, count);
    ASSERT_EQ(v.members.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      const auto& [name, key, file] = members[i];
      const MemberView& m = v.members[i];
      EXPECT_EQ(m.name, name);
      EXPECT_EQ(m.key, key) << name;
      EXPECT_EQ(m.data, DemoFile("snippets/" + file) + kEnd) << name;
      const auto from_package = std::find_if(package.members.begin(), package.members.end(),
                                             [&](const MemberView& p) { return p.key == key; });
      ASSERT_NE(from_package, package.members.end());
      EXPECT_EQ(m.category, archive);
      EXPECT_EQ(m.subject, from_package->subject) << name;
      EXPECT_EQ(m.from, from_package->from) << name;
      if (archive != "CRC.ZMP" || key != 0x10000001) {  // the one the collection held before
        EXPECT_EQ(m.date, from_package->date) << name;
        EXPECT_EQ(m.time, from_package->time) << name;
      }
    }
  }
};

TEST_F(UpdateRunTest, DemoRunMergesTheWholePackage) {
  LayOutDemo();
  const std::string misc = ReadHost(zamp("MISC.ZMP"));
  const ArchiveView package = ReadPackage();
  ASSERT_EQ(package.members.size(), 31u);
  const std::string strings_before = ReadHost(zamp("STRINGS.ZMP"));

  const ProcessResult r = Run();
  ASSERT_EQ(r.code, 0) << r.err;

  ExpectArchive("CRC.ZMP", "16/32 BIT CRC ROUTINES",
                {{"0002.PAS", 0x10000001, "crc16.pas"}, {"0003.PAS", 0x10000002, "crc32.c"},
                 {"0004.PAS", 0x10000003, "crcfile.pas"}},
                3, package);
  ExpectArchive("SORTING.ZMP", "SORTING ROUTINES",
                {{"0001.PAS", 0x10000004, "qsort.pas"}, {"0002.PAS", 0x10000005, "shellsrt.pas"},
                 {"0003.PAS", 0x10000006, "isort.c"}, {"0004.PAS", 0x10000007, "bubble.pas"}},
                4, package);
  ExpectArchive("STRINGS.ZMP", "STRING HANDLING ROUTINES",
                {{"0001.PAS", 0x10000008, "trim.pas"}, {"0002.PAS", 0x1000000C, "padleft.pas"},
                 {"0003.PAS", 0x10000009, "upcase.pas"}, {"0004.PAS", 0x1000000A, "replace.pas"},
                 {"0005.PAS", 0x1000000B, "strrev.c"}},
                5, package);
  ExpectArchive("DATETIME.ZMP", "DATE & TIME ROUTINES",
                {{"0001.PAS", 0x1000000D, "leapyear.pas"}, {"0002.PAS", 0x1000000E, "dayofwk.pas"},
                 {"0003.PAS", 0x1000000F, "timestr.pas"}, {"0004.PAS", 0x10000010, "elapsed.c"}},
                4, package);
  ExpectArchive("MATH.ZMP", "MATH ROUTINES",
                {{"0001.PAS", 0x10000011, "gcd.pas"}, {"0002.PAS", 0x10000012, "power.pas"},
                 {"0003.PAS", 0x10000013, "isqrt.c"}, {"0004.PAS", 0x10000014, "primes.pas"}},
                4, package);
  ExpectArchive("SCREEN.ZMP", "SCREEN HANDLING ROUTINES",
                {{"0001.PAS", 0x10000015, "wherexy.pas"}, {"0002.PAS", 0x10000016, "framebox.pas"},
                 {"0003.PAS", 0x10000017, "scrsave.c"}},
                3, package);
  ExpectArchive("KEYBOARD.ZMP", "KEYBOARD HANDLING ROUTINES",
                {{"0001.PAS", 0x10000018, "getkey.pas"}, {"0002.PAS", 0x10000019, "flushkbd.pas"},
                 {"0003.PAS", 0x1000001A, "yesno.c"}},
                3, package);
  ExpectArchive("FILES.ZMP", "FILE HANDLING ROUTINES",
                {{"0001.PAS", 0x1000001B, "exists.pas"}, {"0002.PAS", 0x1000001C, "filesize.c"},
                 {"0003.PAS", 0x1000001D, "copyfile.pas"}},
                3, package);
  ExpectArchive("DIRS.ZMP", "DIRECTORY HANDLING ROUTINES", {{"0001.PAS", 0x1000001F, "mkdirs.pas"}}, 1,
                package);
  // The existing members of STRINGS.ZMP came through the rewrites unchanged.
  EXPECT_EQ(ReadHost(zamp("STRINGS.ZMP")).substr(0, 300), strings_before.substr(0, 300));
  EXPECT_EQ(ReadHost(zamp("MISC.ZMP")), misc);  // not an archive: untouched
  EXPECT_EQ(Names(zamp_dir()),
            (std::set<std::string>{"CRC.ZMP", "DATETIME.ZMP", "DIRS.ZMP", "FILES.ZMP", "KEYBOARD.ZMP",
                                   "MATH.ZMP", "MISC.ZMP", "SCREEN.ZMP", "SORTING.ZMP", "STRINGS.ZMP"}));
  // The extracted package and every member file are gone.
  EXPECT_EQ(Names(run_dir()), (std::set<std::string>{"NEWFOR.311", "ZAMP9502.EXE"}));

  // What the user saw: the path question over the introduction, 31 members
  // in the progress window, then the viewer.
  const std::string question = Screen("wait 1");
  EXPECT_NE(question.find(" ZAMP Disk Update Program "), std::string::npos) << question;
  EXPECT_NE(question.find(" ZAMP Files Path : C:\\ZAMP\\"), std::string::npos) << question;
  EXPECT_NE(question.find("This program will install the new ZAMP snippets for February, 1995."),
            std::string::npos);
  EXPECT_EQ(Count("member "), 31);
  const std::string last = Screen("member 31");
  EXPECT_NE(last.find(" Update ZAMP : ZAMP9502 "), std::string::npos) << last;
  EXPECT_NE(last.find(" 31 DIRS.ZMP Make every directory of a path"), std::string::npos) << last;
  EXPECT_NE(last.find("ZAMP Path : C:\\ZAMP\\"), std::string::npos) << last;
  EXPECT_NE(last.find("Time : 00:0"), std::string::npos) << last;
  EXPECT_NE(Screen("wait 2").find("WHAT IS NEW IN THE DEMO PACKAGE"), std::string::npos);
  EXPECT_EQ(Count("wait "), 2);

  // A second run finds every snippet present and changes nothing.
  std::map<std::string, std::string> after;
  for (const std::string& n : Names(zamp_dir())) after[n] = ReadHost(zamp(n));
  ASSERT_EQ(Run().code, 0);
  for (const std::string& n : Names(zamp_dir())) EXPECT_EQ(ReadHost(zamp(n)), after[n]) << n;
  EXPECT_EQ(Names(zamp_dir()).size(), after.size());
}

}  // namespace
}  // namespace zamp::update::testing
