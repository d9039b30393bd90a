// Whole runs of the update program, each checked afterwards byte for byte:
// the members of every archive (headers and data), the trailers' titles and
// counts, and which files exist.
#include <gtest/gtest.h>

#include "update/run_fixture.h"

namespace zamp::update::testing {
namespace {

const std::string kEnd = "\x1A";  // the end mark every saved snippet ends with

std::string DemoFile(const std::string& name) { return ReadHost(std::string(DEMO_DIR) + "/" + name); }

// A demo snippet (a Unix text) as the package and the collection store it:
// CR LF lines and the end mark.
std::string StoredSnippet(const std::string& name) {
  std::string text;
  for (const char c : DemoFile("snippets/" + name)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text + kEnd;
}

class UpdateRunTest : public UpdateRunFixture {
 protected:
  // The demo: its package appended to the carrier, its collection, its NEWFOR.311.
  void LayOutDemo() {
    Zmp(DEMO_DIR, {"pack", "package.manifest", "-o", run("ZAMP9502.EXE"), "--program", CARRIER_PROGRAM});
    const ProcessResult r = RunProcess(DEMO_DIR, "/bin/bash", {"make-collection.sh", ZMP_BINARY, zamp_dir()});
    ASSERT_EQ(r.code, 0) << r.err;
    WriteHost(run("NEWFOR.311"), DemoFile("NEWFOR.311"));
  }

  // Every member of the archive: name, key, and the data of that snippet
  // file stored as a DOS text; descriptive fields and date as the package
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
      // The demo collection held four of the package's snippets before (made
      // by zmp a --crlf, with their own dates).
      const bool held_before = key == 0x10000001 || key == 0x10000008 || key == 0x1000000C || key == 0x1000001B;
      EXPECT_EQ(m.data, StoredSnippet(file)) << name;
      const auto from_package = std::find_if(package.members.begin(), package.members.end(),
                                             [&](const MemberView& p) { return p.key == key; });
      ASSERT_NE(from_package, package.members.end());
      EXPECT_EQ(m.category, archive);
      EXPECT_EQ(m.subject, from_package->subject) << name;
      EXPECT_EQ(m.from, from_package->from) << name;
      if (!held_before) {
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
  EXPECT_TRUE(ScreenIsGolden(question, "demo_path_question"));
  EXPECT_EQ(Count("member "), 31);
  const std::string last = Screen("member 31");
  EXPECT_TRUE(ScreenIsGolden(last, "demo_last_member"));
  EXPECT_NE(last.find(" Update ZAMP : ZAMP9502 "), std::string::npos) << last;
  EXPECT_NE(last.find("31  DIRS.ZMP Make every directory of a path"), std::string::npos) << last;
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

namespace zamp::update::testing {
namespace {

class UpdateRunEnds : public UpdateRunFixture {
 protected:
  void SetUp() override {
    UpdateRunFixture::SetUp();
    MakeCollection({{"CRC.ZMP", "obsolete", 0xAFACF224}, {"CRC.ZMP", "kept", 0x11}});
    MakePackage({{"CRC.ZMP", "one", 0x21}, {"MATH.ZMP", "two", 0x22}, {"MATH.ZMP", "three", 0x23},
                 {"CRC.ZMP", "four", 0x24}});
    collection_before_ = ReadHost(zamp("CRC.ZMP"));
  }
  std::string collection_before_;
};

TEST_F(UpdateRunEnds, LeavingThePathQuestionChangesNothing) {
  struct Case {
    const char* what;
    const char* keys;
    bool news;
  } cases[] = {
      {"Esc at the question", "esc,esc", true},
      {"a path that is no directory", "ctrl-y,t=C:\\NOWHERE\\ZAMP,enter,esc", true},
      {"a file for a path", "ctrl-y,t=C:\\ZAMP\\CRC.ZMP\\,enter,esc", true},
      // A last name that is no directory does not stand for C:\ZAMP.
      {"a file for a path, without the last backslash", "ctrl-y,t=/zamp/crc.zmp,enter,esc", true},
      {"a dotted directory that does not exist", "ctrl-y,t=/zamp/snippets.v4,enter,esc", true},
      {"Esc, without NEWFOR.311", "esc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(run("NEWFOR.311"));
    if (c.news) WriteHost(run("NEWFOR.311"), "What is new\r\n");
    RunOptions o;
    o.keys = c.keys;
    const ProcessResult r = Run(o);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Names(zamp_dir()), (std::set<std::string>{"CRC.ZMP"}));
    EXPECT_EQ(ReadHost(zamp("CRC.ZMP")), collection_before_);
    // The extracted package is removed all the same.
    EXPECT_FALSE(fs::exists(run("ZAMP9502.DDD")));
    EXPECT_EQ(Count("member "), 0);
    // The last key went to the viewer, or ended the question.
    const std::string last = Screen("wait " + std::to_string(Count("wait ")));
    EXPECT_EQ(last.find("What is new") != std::string::npos, c.news) << last;
    EXPECT_EQ(last.find(" ZAMP Files Path : ") != std::string::npos, !c.news) << last;
  }
}

TEST_F(UpdateRunEnds, EscBetweenMembersStopsTheMerge) {
  RunOptions o;
  o.extra = {"--after", "2=esc"};
  ASSERT_EQ(Run(o).code, 0);
  EXPECT_EQ(Count("member "), 2);
  const ArchiveView crc = ReadArchive(zamp("CRC.ZMP"));
  EXPECT_EQ(crc.members.size(), 2u);  // obsolete gone, "one" added
  EXPECT_EQ(crc.members[1].data, "one\x1A");
  const ArchiveView math = ReadArchive(zamp("MATH.ZMP"));
  ASSERT_EQ(math.members.size(), 1u);
  EXPECT_EQ(math.members[0].data, "two\x1A");
  EXPECT_FALSE(fs::exists(run("ZAMP9502.DDD")));
  // The counter and the bar stayed where the Esc found them.
  EXPECT_NE(Screen("member 2").find("2   MATH.ZMP Subject"), std::string::npos) << Screen("member 2");

  // A key before the Esc hides it: the merge runs to its end.
  o.extra = {"--after", "1=t=x,esc"};
  o.keys = "enter";  // the viewer takes the two keys left over
  WriteHost(run("NEWFOR.311"), "news\r\n");
  ASSERT_EQ(Run(o).code, 0);
  EXPECT_EQ(Count("member "), 4);
  EXPECT_EQ(ReadArchive(zamp("MATH.ZMP")).members.size(), 2u);
  EXPECT_EQ(ReadArchive(zamp("CRC.ZMP")).members.size(), 3u);
}

TEST_F(UpdateRunEnds, NothingAppendedUsesTheFallbackArchiveAndKeepsIt) {
  const std::string package = ReadHost(run("ZAMP9502.EXE"));
  const std::string carrier = ReadHost("/bin/true");
  const std::string fallback = package.substr(carrier.size());
  struct Case {
    const char* what;
    std::string where;  // host path of GREPZAMP.ZMP
    std::vector<std::string> extra, env;
  } cases[] = {
      {"the fallback path", root_ + "/ZAMP/FILES/GREPZAMP.ZMP", {}, {}},
      {"beside the program", root_ + "/BIN/GREPZAMP.ZMP", {"--program", "C:\\BIN\\ZAMP9502"}, {}},
      // The path search joins each directory with the whole name.
      {"along PATH", root_ + "/TOOLS/ZAMP/FILES/GREPZAMP.ZMP", {}, {"PATH=/nonexistent:" + root_ + "/TOOLS"}},
  };
  WriteHost(run("ZAMP9502.EXE"), carrier);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHost(zamp("CRC.ZMP"), collection_before_);
    fs::remove(zamp("MATH.ZMP"));
    WriteHost(c.where, fallback);
    RunOptions o;
    o.extra = c.extra;
    o.env = c.env;
    const ProcessResult r = Run(o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadHost(c.where), fallback);
    EXPECT_EQ(ReadArchive(zamp("MATH.ZMP")).members.size(), 2u);
    EXPECT_FALSE(fs::exists(run("ZAMP9502.DDD")));
    EXPECT_NE(Screen("member 1").find(" Update ZAMP : GREPZAMP "), std::string::npos);
    fs::remove(c.where);
  }
}

TEST_F(UpdateRunEnds, FatalMessagesEndWithExitCodeOne) {
  const std::string program = ReadHost(run("ZAMP9502.EXE"));
  const std::string carrier = ReadHost("/bin/true");
  struct Case {
    const char* what;
    std::string exe;  // ZAMP9502.EXE's bytes; empty: none
    std::string text;
    bool package_left;  // ZAMP9502.DDD stays behind
  } cases[] = {
      {"no program file", "", "THERE MUST BE A COPY OF ZAMP9502.EXE !!  PLEASE READ \"HOWTO.USE\" !!", false},
      {"no package anywhere", carrier, "ERROR : \\ZAMP\\FILES\\GREPZAMP.ZMP file not found !!", false},
      {"a damaged package", carrier + "this is no archive at all", "ERROR : BAD ZAMP file format", true},
      {"a package without members", carrier + std::string(130, '\0'), "ERROR : BAD ZAMP file format", true},
      {"a damaged member", program.substr(0, program.size() - 200) + std::string(200, 'x'),
       "ERROR : ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(run("ZAMP9502.EXE"));
    fs::remove(run("ZAMP9502.DDD"));
    if (!c.exe.empty()) WriteHost(run("ZAMP9502.EXE"), c.exe);
    const ProcessResult r = Run();
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(screens_.find(c.text), std::string::npos) << screens_.substr(0, 4000);
    if (c.exe.empty()) {
      EXPECT_TRUE(ScreenIsGolden(Screen("wait 1"), "fatal_no_program"));
    }
    EXPECT_EQ(fs::exists(run("ZAMP9502.DDD")), c.package_left);
    EXPECT_EQ(ReadHost(zamp("CRC.ZMP")).substr(0, 100), collection_before_.substr(0, 100));
  }
}

}  // namespace
}  // namespace zamp::update::testing
