// zmp: keeps ZAMP snippet archives and builds update packages.
#include <string>
#include <vector>

#include "archive/archive.h"
#include "platform/files/standard_streams.h"
#include "util/version.h"
#include "zmp/command_line.h"
#include "zmp/commands.h"
#include "zmp/reporting.h"
#include "zmp/standard_output.h"

namespace {

int RunCommand(const zamp::zmp::CommandLine& line) {
  using namespace zamp::zmp;
  // The commands that only read an archive open it for reading only, so an
  // archive the user may not write is still listed, tested and extracted.
  switch (line.command) {
    case Command::kList:
    case Command::kTest:
    case Command::kExtract:
    case Command::kPrint:
    case Command::kView: zamp::archive::SetArchiveOption(zamp::archive::kOpenToRead); break;
    default: break;
  }
  switch (line.command) {
    case Command::kHelp: Out(UsageText()); return kExitOk;
    case Command::kVersion: Out(std::string("zmp ") + zamp::util::kVersion + "\n"); return kExitOk;
    case Command::kList: return RunList(line);
    case Command::kTest: return RunTest(line);
    case Command::kExtract: return RunExtract(line);
    case Command::kPrint: return RunPrint(line);
    case Command::kAdd: return RunAdd(line);
    case Command::kDelete: return RunDelete(line);
    case Command::kPack: return RunPack(line);
    case Command::kView: return RunView(line);
    case Command::kFind: return RunFind(line);
  }
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zamp::zmp;
  zamp::platform::ReserveStandardStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, line, error)) {
    Error("", error + " (zmp --help tells how to use it)");
    return kExitUsage;
  }
  return ExitAfterOutput(RunCommand(line));
}
