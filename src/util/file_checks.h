#pragma once
// What exists on the disk: plain files, directories, drives, matches of a
// file name or mask; and deleting one file. Every operation answers by its
// result (false, 0) and never stops the program. A name longer than 79
// characters is taken in its form through the drives (FitPath of paths.h)
// and never cut: one that fits nowhere names nothing.
#include <cstdint>
#include <string_view>

namespace zamp::util {

// True when the name exists and is neither a directory nor a
// volume label. False for an empty name and for names with wildcards.
bool IsPlainFile(std::string_view name);
// True when the directory that spec designates (DirectoryOfSpecNoSlash of its
// upper case) exists; a drive (X: or X:\) counts when X is not above
// HighestDrive, without looking at the disk.
bool IsDirectory(std::string_view spec);
// As IsDirectory, for the path itself (its trailing "\" dropped), a drive root
// counting when DriveIsValid holds for its letter.
bool PathIsDirectory(std::string_view path);
// True when a directory search for spec (wildcards allowed) with every
// attribute finds an entry.
bool AnyFileMatches(std::string_view spec);
// The size of the first entry such a search finds; 0 when none.
std::uint32_t FileSizeOf(std::string_view name);
// True when the free-space query for drive (letter - 64) answers; the letter
// must be upper case.
bool DriveIsValid(char letter);
// The last drive letter the system accepts as current drive.
char HighestDrive();
// Opens the file for reading and writing, closes it and erases it; true when
// the erase succeeded. A name that fits nowhere is refused (false) rather
// than cut, so that no other file is ever erased.
bool RemoveFile(std::string_view name);

}  // namespace zamp::util
