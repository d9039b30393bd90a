#pragma once
// The zmp commands. Each takes the parsed command line and answers its exit
// code (command_line.h).
#include "zmp/command_line.h"

namespace zamp::zmp {

int RunList(const CommandLine& line);     // l
int RunTest(const CommandLine& line);     // t
int RunExtract(const CommandLine& line);  // x
int RunPrint(const CommandLine& line);    // p
int RunAdd(const CommandLine& line);      // a
int RunDelete(const CommandLine& line);   // d
int RunPack(const CommandLine& line);     // pack
int RunView(const CommandLine& line);     // v (view_command.cpp)
int RunFind(const CommandLine& line);     // find (find_command.cpp)

}  // namespace zamp::zmp
