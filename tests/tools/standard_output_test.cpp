// Every command checks what it writes to standard output: a full disk or a
// closed descriptor is a failure (exit 1, one message), never a silent loss.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zmp_run.h"

namespace zamp::zmp {
namespace {

using testing::Folder;
using testing::Streams;

TEST(ZmpStandardOutput, FullOrClosedOutputFailsEveryCommand) {
  Folder f;
  f.Write("A.PAS", "program A;\r\nbegin end.\r\n");
  f.Write("B.PAS", "program B;\r\n");
  f.Write("m.txt", "A.PAS | CRC\n");
  std::filesystem::copy_file(ZMP_BINARY, f / "prog");
  ASSERT_EQ(f.Zmp({"a", "X.ZMP", "A.PAS", "B.PAS"}).code, 0);
  const std::string archive = f.Read("X.ZMP");

  const std::vector<std::vector<std::string>> commands = {
      {"l", "X.ZMP"},
      {"t", "X.ZMP"},
      {"p", "X.ZMP", "A.PAS"},  // a short member: one buffer, written only at the end
      {"x", "X.ZMP", "-d", "out", "-f"},
      {"a", "Y.ZMP", "B.PAS"},
      {"d", "Y.ZMP", "B.PAS"},
      {"pack", "m.txt", "-o", "P.EXE", "--program", "prog"},
      {"--help"},
      {"--version"},
  };
  const Streams targets[] = {{Streams::kFile, "/dev/full"}, {Streams::kClosed, ""}};
  for (const Streams& to : targets) {
    const char* reason = to.kind == Streams::kFile ? "No space left on device" : "Bad file descriptor";
    for (const auto& args : commands) {
      if (args[0] == "d") {
        ASSERT_EQ(f.Zmp({"a", "Y.ZMP", "A.PAS", "B.PAS"}).code, 0);
      }
      const testing::Run r = f.Zmp(args, to);
      EXPECT_EQ(r.code, 1) << args[0] << " to " << reason << "\n" << r;
      EXPECT_EQ(r.err, std::string("zmp: standard output: ") + reason + "\n") << args[0] << "\n" << r;
    }
    // Nothing meant for standard output landed in a file the command opened.
    EXPECT_EQ(f.Read("X.ZMP"), archive) << reason;
  }
}

// "-" is a standard stream wherever one can serve, and refused elsewhere; no
// file named "-" is ever created.
TEST(ZmpStandardStreams, DashReadsStandardInputWritesStandardOutputOrIsRefused) {
  Folder f;
  f.Write("A.PAS", "program A;\r\n");
  f.Write("m.txt", "A.PAS | CRC\n");
  std::filesystem::copy_file(ZMP_BINARY, f / "prog");
  ASSERT_EQ(f.Zmp({"a", "X.ZMP", "A.PAS"}).code, 0);
  const Streams from_archive{Streams::kCollected, "", f / "X.ZMP"};

  testing::Run r = f.Zmp({"l", "-"}, from_archive);
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_NE(r.out.find("A.PAS "), std::string::npos) << r;
  EXPECT_EQ(f.Zmp({"t", "-"}, from_archive).out, "-: OK, 1 member\n");
  EXPECT_EQ(f.Zmp({"p", "-", "A.PAS"}, from_archive).out, "program A;\r\n");
  r = f.Zmp({"x", "-", "-d", "out"}, from_archive);
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(f.Read("out/A.PAS"), "program A;\r\n");

  // The program to standard output is the program written to a file; the
  // manifest may come from standard input.
  r = f.Zmp({"pack", "m.txt", "-o", "-", "--program", "prog"});
  EXPECT_EQ(r.code, 0) << r;
  ASSERT_EQ(f.Zmp({"pack", "-", "-o", "P.EXE", "--program", "prog"}, {Streams::kCollected, "", f / "m.txt"}).code,
            0);
  EXPECT_EQ(r.out.size(), f.Read("P.EXE").size());
  EXPECT_TRUE(r.out == f.Read("P.EXE")) << "the same bytes";

  struct Refused {
    std::vector<std::string> args;
    int code;
    const char* message;
  } refused[] = {
      {{"a", "-", "A.PAS"}, 2, "zmp: -: standard input cannot be changed"},
      {{"d", "-", "A.PAS"}, 2, "zmp: -: standard input cannot be changed"},
      {{"a", "X.ZMP", "-"}, 2, "zmp: -: standard input is not added"},
      {{"x", "X.ZMP", "-d", "-"}, 2, "zmp: -: -d names a folder"},
      {{"v", "-"}, 1, "zmp: -: zmp v takes its keys from standard input"},
      {{"pack", "m.txt", "-o", "P2.EXE", "--program", "-"}, 2, "zmp: -: --program names"},
  };
  for (const Refused& c : refused) {
    r = f.Zmp(c.args, from_archive);
    EXPECT_EQ(r.code, c.code) << r;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.message << "\n" << r;
  }
  EXPECT_FALSE(f.Exists("-"));
  EXPECT_FALSE(f.Exists("out/-"));
}

}  // namespace
}  // namespace zamp::zmp
