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
using testing::Stdout;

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
  const Stdout targets[] = {{Stdout::kFile, "/dev/full"}, {Stdout::kClosed, ""}};
  for (const Stdout& to : targets) {
    const char* reason = to.kind == Stdout::kFile ? "No space left on device" : "Bad file descriptor";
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

}  // namespace
}  // namespace zamp::zmp
