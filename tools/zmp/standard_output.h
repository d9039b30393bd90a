#pragma once
// Standard output of zmp. Everything the commands print passes through
// here, so that a write that fails (a full disk, a closed descriptor, a file
// system error) is never taken for success: the first failure is kept, later
// writes are skipped, and CloseStandardOutput reports it once, as
// "zmp: standard output: <reason>", turning the exit code into 1.
#include <string_view>

namespace zamp::zmp {

// Writes the bytes; false once any write has failed.
bool Out(std::string_view bytes);
// Pushes what is buffered to the descriptor; false once any write has failed.
bool FlushOut();
// True once a write or flush has failed.
bool OutputFailed();

// Flushes and closes standard output at the end of a command and answers
// the exit code: `code`, or 1 after reporting the first failure met on the
// way when the command itself succeeded.
int ExitAfterOutput(int code);

}  // namespace zamp::zmp
