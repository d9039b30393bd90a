// One wording per reason, in every command, always after "zmp: NAME: ";
// counts with their nouns in the right number.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zmp_run.h"

namespace zamp::zmp {
namespace {

using testing::Folder;

TEST(ZmpMessages, OneWordingPerReasonInEveryCommand) {
  Folder f;
  // The same words for the files of a short folder and of one so deep that
  // zmp reaches them through a drive of its own.
  std::string deep = "deep";
  while (deep.size() < 200) deep += "/a-folder-name-of-some-length";
  for (const std::string& base : {std::string(), deep + "/"}) {
    f.Write(base + "A.PAS", "program A;\r\n");
    f.Write(base + "plain.txt", "no archive\r\n");
    f.Write(base + "JUNK.ZMP", "no archive either\r\n");
    std::filesystem::create_directory(f / (base + "dir"));
    ASSERT_EQ(::mkfifo((f / (base + "fifo")).c_str(), 0600), 0);
    std::filesystem::create_symlink("loop", f / (base + "loop"));
  }
  struct Operand {
    const char* name;
    const char* words;
  } operands[] = {
      {"dir", "is a directory"},
      {"fifo", "is not a regular file"},  // never opened: that would wait for a writer
      {"absent.zmp", "file not found (2)"},
      {"plain.txt/x", "path not found (3)"},
      {"nowhere/x.zmp", "path not found (3)"},
      {"loop/x.zmp", "path not found (3)"},  // a link to itself on the way
      {"JUNK.ZMP", "not a ZAMP archive (9965)"},
  };
  // Each command with the operand as its archive, then as a file to add
  // (and a to an archive of the operand's name, the file being sound).
  const std::vector<std::vector<std::string>> commands = {
      {"l", "@"}, {"t", "@"}, {"x", "@", "-d", "out"}, {"p", "@"}, {"d", "@", "A.PAS"},
      {"v", "@"}, {"v", "@", "A.PAS"}, {"a", "X.ZMP", "@"}, {"a", "@", "A.PAS"},
  };
  for (const std::string& base : {std::string(), deep + "/"}) {
    for (const Operand& o : operands) {
      for (std::vector<std::string> args : commands) {
        // A missing archive is created by a; v shows a missing file as the
        // viewer does (in its status row, which needs a terminal).
        const std::string name = o.name;
        const bool missing = name == "absent.zmp" || name == "plain.txt/x" || name == "nowhere/x.zmp" || name == "loop/x.zmp";
        if (missing && args[0] == "v" && args.size() == 2) continue;
        if (name == "JUNK.ZMP" && args[0] == "a") continue;  // added as a file
        if (args[0] == "a" && args[1] == "@" && name != "nowhere/x.zmp" && name != "loop/x.zmp" && name != "dir" && name != "fifo") continue;
        for (std::string& a : args) {
          if (a == "@") a = base + o.name;
          else if (a == "A.PAS" || a == "X.ZMP") a = base + a;
        }
        const testing::Run r = f.Zmp(args);
        EXPECT_EQ(r.err, "zmp: " + base + o.name + ": " + o.words + "\n") << args[0] << "\n" << r;
        EXPECT_EQ(r.code, 1) << args[0] << " " << base + o.name << "\n" << r;
      }
    }
  }
  // A program to write into a folder that is not there.
  std::filesystem::copy_file(ZMP_BINARY, f / "prog");
  f.Write("m.txt", "A.PAS | CRC\n");
  const testing::Run pack = f.Zmp({"pack", "m.txt", "-o", "nowhere/P.EXE", "--program", "prog"});
  EXPECT_EQ(pack.err, "zmp: nowhere/P.EXE: path not found (3)\n") << pack;
  // The viewer too needs a terminal; without one it says so as zmp.
  const testing::Run v = f.Zmp({"v", "A.PAS"});
  EXPECT_EQ(v.err.rfind("zmp: ", 0), 0u) << v;
  EXPECT_EQ(v.code, 1) << v;
}

TEST(ZmpMessages, CountsTakeTheirNounInTheRightNumber) {
  Folder f;
  f.Write("A.PAS", "program A;\r\n");
  f.Write("B.PAS", "program B;\r\n");
  f.Write("m.txt", "A.PAS | CRC\n");
  std::filesystem::copy_file(ZMP_BINARY, f / "prog");
  ASSERT_EQ(f.Zmp({"a", "ONE.ZMP", "A.PAS"}).code, 0);
  EXPECT_EQ(f.Zmp({"t", "ONE.ZMP"}).out, "ONE.ZMP: OK, 1 member\n");
  ASSERT_EQ(f.Zmp({"a", "TWO.ZMP", "A.PAS", "B.PAS"}).code, 0);
  EXPECT_EQ(f.Zmp({"t", "TWO.ZMP"}).out, "TWO.ZMP: OK, 2 members\n");
  // A trailer counting 1 member where 2 are present.
  std::string two = f.Read("TWO.ZMP");
  const std::string one = f.Read("ONE.ZMP");
  two.replace(two.size() - 129, 129, one.substr(one.size() - 129));
  f.Write("TWO.ZMP", two);
  EXPECT_TRUE(f.Zmp({"l", "TWO.ZMP"}).err.find("the trailer counts 1 member, 2 are present") !=
              std::string::npos);
  const testing::Run r = f.Zmp({"pack", "m.txt", "-o", "P.EXE", "--program", "prog"});
  EXPECT_EQ(r.out.rfind("packed 1 snippet into P.EXE: ", 0), 0u) << r;
}

}  // namespace
}  // namespace zamp::zmp
