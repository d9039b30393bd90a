#pragma once
// Host paths of the command line in the DOS form the archive module takes.
//
// The directory becomes its DOS form through the platform layer (C: is the
// host root, "\" between names, letters upper-cased: names are looked up
// case-insensitively, an exact match first). The last name keeps the user's
// spelling, so an existing file is found exactly and a new archive is created
// as it was typed. DOS paths hold at most 79 characters: a longer absolute
// path is given relative to the current directory when that fits.
#include <string>

namespace zamp::zmp {

// False with a reason when the path has no DOS form of at most 79 characters
// (or a name holds "\", "?" or "*", which a DOS path cannot carry).
bool DosNameOf(const std::string& host_path, std::string& dos, std::string& error);

// The host path of a file named beside this program (its own folder).
std::string BesideProgram(const std::string& name);

}  // namespace zamp::zmp
