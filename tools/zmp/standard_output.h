#pragma once
// Standard output of zmp. Everything the commands print passes through
// here, so that a write that fails (a full disk, a closed descriptor, a file
// system error) is never taken for success: the first failure is kept, later
// writes are skipped, and CloseStandardOutput reports it once, as
// "zmp: standard output: <reason>", turning the exit code into 1.
#include <string_view>

namespace zamp::zmp {

// At start: a standard descriptor (0, 1, 2) that is closed gets /dev/null
// opened read-only in its place, so that no file the command opens can take
// its number (a member printed "to standard output" must never land in an
// archive opened as descriptor 1), and writes to a closed standard output
// still fail (with "Bad file descriptor").
void ReserveStandardStreams();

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
