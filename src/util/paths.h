#pragma once
// Taking DOS names apart and joining them.
//
// Names are DOS names: drive letter and colon, "\" between names (a "/" counts
// as "\" wherever a delimiter is looked for), an extension after the last dot.
// The name operations work on texts of up to 255 characters; the directory
// family cuts its inputs to 79 characters first and its results to 79 (or 255
// where noted). Positions are counted from 1; 0 means "none".
#include <cstddef>
#include <string>
#include <string_view>

namespace zamp::util {

// --- Name operations (up to 255 characters) ---

// pos := position of the last "." in name (0 if none). True when there is such
// a dot and no "\" follows it within the 64 characters after it.
bool ExtensionDot(std::string_view name, std::size_t& pos);
// name unchanged when it has an extension dot, else name + "." + ext.
std::string AddDefaultExtension(std::string_view name, std::string_view ext);
// The name up to and including its extension dot + ext; name + "." + ext
// when it has none.
std::string ReplaceExtension(std::string_view name, std::string_view ext);
// Up to 64 characters after the last delimiter (":", "\", "/" or character 0);
// the whole path when there is none.
std::string FileNameOnly(std::string_view path);
// The path up to its last delimiter: C:\DOS\X gives C:\DOS, C:\X gives C:\,
// C:X gives C:, \X gives \; empty when there is no delimiter.
std::string PathOnly(std::string_view path);
// path + "\" unless it ends in a delimiter; an empty path stays empty.
std::string WithBackslash(std::string_view path);

// --- Directory family (inputs of at most 79 characters) ---

// A path as the directory family and the file checks take it: the path
// itself when it fits in 79 characters, else its full path through the
// drives when that fits (platform::ExpandPath), else empty: a path cut to 79
// characters would name another file.
std::string FitPath(std::string_view path);

// path + "\" unless it is empty or ends in ":" or "\" (result up to 255).
std::string EnsureBackslash(std::string_view path);
// Removes one trailing "\" unless the path is "\" or a drive root like C:\.
std::string DropTrailingBackslash(std::string_view path);
// The directory that a file name, mask or directory name designates, with
// a trailing "\": C:\FOO\*.ZMP and C:\FOO give C:\FOO\, C gives C:\, a bare
// file name such as X.INI gives "". A last name with ".", "?" or "*" is taken
// as a file name or mask; one without as a directory name.
std::string DirectoryOfSpec(std::string_view spec);
// DirectoryOfSpec without its trailing "\" (drive roots keep theirs).
std::string DirectoryOfSpecNoSlash(std::string_view spec);
// The full path of `name` placed in the directory that `dir` designates (a
// drive or directory part of a name with "." or ":" is dropped); the root of
// the current drive when dir designates none. Empty when the result, or a
// dir or name given, fits in no path string: it is never cut into another.
std::string JoinPath(std::string_view dir, std::string_view name);
// JoinPath whatever the length of its result (still empty for a dir or
// name that fits nowhere), for callers that test the fit themselves.
std::string JoinPathUncut(std::string_view dir, std::string_view name);
// The directory part (with its delimiter), the name, and name + extension of
// a path, as the operating system splits it (long names kept).
std::string DirPart(std::string_view path);
std::string NamePart(std::string_view path);
std::string NameExtPart(std::string_view path);

}  // namespace zamp::util
