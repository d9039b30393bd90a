#pragma once
// The guess of the directory that holds the collection's *.ZMP archives.
#include <string>

namespace zamp::settings {

// Fills dir (at most 79 characters) with the best guess of the collection
// directory, in this order:
//   1. dir itself when it holds CRT.ZMP, else the environment variable ZAMP,
//      taken when it names a directory: its full path with a trailing "\",
//      in its form through the drives (a folder too deep for a path string
//      gets a drive of its own; where no letter is free, the guess is empty);
//   2. else the directory of the first file that util::LocateFile finds for
//      "*.ZMP", "CRT.ZMP" or "DOS.ZMP" (with its trailing "\");
//   3. else the current directory, without a trailing "\" (except at a root).
// The update run passes an empty text. Never fails.
void FindCollectionDir(std::string& dir);

}  // namespace zamp::settings
