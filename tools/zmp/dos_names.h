#pragma once
// Host paths of the command line in the DOS form the archive module takes.
//
// The platform layer gives the DOS form (C: is the host root, "\" between
// names, letters upper-cased; names are looked up case-insensitively, an
// exact match first, and a new file is created in capitals as on DOS). A
// DOS path holds at most 79 characters, and the archive module expands every
// name to its full path: the full DOS path of each file must fit. A file
// whose path on C: does not fit is reached through a drive letter given to
// its folder (D:\CRC.ZMP), so files of any depth can be named.
#include <string>

namespace zamp::zmp {

// False with a reason when the path has no full DOS form of at most 79
// characters on any drive (its folder missing, no letter free, a name too
// long on its own), or a name holds "\", "?" or "*", which a DOS path
// cannot carry.
bool DosNameOf(const std::string& host_path, std::string& dos, std::string& error);

// The host path of a file named beside this program (its own folder).
std::string BesideProgram(const std::string& name);

}  // namespace zamp::zmp
