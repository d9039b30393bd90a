#pragma once
// The path services of the operating system's DOS unit: full-path expansion,
// splitting a path, and the search along a ";"-separated directory list.
// They work on DOS strings; "/" counts as "\" wherever a delimiter is read.
#include <string>
#include <string_view>

namespace zamp::platform {

// Full-path expansion: "/" written as "\", the current drive added when none
// is given (C: for a host path, one that starts with "/"), the drive's current directory added when the path is not rooted,
// "." and ".." steps resolved (".." at the root stays there), a to z
// upper-cased, a bare drive ("C:") made its root ("C:\"). A trailing "\" is
// kept. The result is the path's shortest form through the drives
// (drive_table.h): C:\SRV\ZAMP\CRC.ZMP is D:\CRC.ZMP while D: stands for
// /srv/zamp. A result that passes 79 characters even so is empty: cut, it
// would name another file.
std::string ExpandPath(std::string_view path);
// The same expansion, whatever its length, for callers that test the fit
// themselves.
std::string ExpandPathUncut(std::string_view path);

// A path split into directory (up to and including the last "\", "/" or ":"),
// name, and extension (from the name's last "." on, dot included). Long names
// are kept whole; each part is at most 79 characters.
struct SplitParts {
  std::string dir;
  std::string name;
  std::string ext;
};
SplitParts SplitPath(std::string_view path);

// The search of FSearch: `name` itself when it exists as a file (not a
// directory), else each entry of `dir_list` (";"-separated) in order, joined
// with "\" unless the entry ends in ":" or "\"; the first combination that
// exists as a file, as joined (not expanded). Empty when none does; also
// empty for an empty name or one with wildcards. A candidate whose full path
// passes 79 characters is passed over: the caller could only cut it.
std::string SearchPath(std::string_view name, std::string_view dir_list);

}  // namespace zamp::platform
