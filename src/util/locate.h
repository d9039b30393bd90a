#pragma once
// Finding a file that is not where it was expected.
#include <string>
#include <string_view>

namespace zamp::util {

// The full path of a file matching `name` (wildcards allowed): the name as
// given, then in the current directory, then along PATH, and last anywhere
// on the current drive (DirectoryTree walk). Empty when it is nowhere.
std::string LocateFile(std::string_view name);

// True when `name` is a file as given (path := its full expansion), beside the
// running program, or along PATH (path := where it was found). Otherwise
// false with path := name.
bool LocateBesideProgram(std::string_view name, std::string& path);

}  // namespace zamp::util
