#pragma once
// The standard descriptors at a program's start.
namespace zamp::platform {

// A standard descriptor (0, 1, 2) that is closed gets /dev/null opened
// read-only in its place, so that no file the program opens later can take
// its number (a line meant for standard output must never land in an
// archive opened as descriptor 1), and writes to a closed standard output
// still fail (with "Bad file descriptor"). Call it first thing in main.
void ReserveStandardStreams();

}  // namespace zamp::platform
