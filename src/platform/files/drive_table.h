#pragma once
// Drive letters for host folders, as a DOS emulator mounts a folder as a
// drive. C: is the drive root (SetDriveRoot, "/" normally); each of D: to Z:
// may stand for a host folder of its own, so that a folder whose path on C:
// would not fit in a DOS path string (79 characters) is reached as D:\.
//
// Every DOS path names a file through the drive of its letter, and every host
// path is shown in its shortest DOS form: of the forms the drives give it,
// the shortest (C: first where two are as long). A path that fits on no drive
// is never cut to fit: it is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::platform {

inline constexpr std::size_t kDosPathCapacity = 79;  // characters of a DOS path string
// Characters a folder's DOS form must leave free for a name inside it: an
// 8.3 name with its dot. A folder reached as X:\...\ of at most 67
// characters holds every DOS name.
inline constexpr std::size_t kDosNameRoom = 12;
// The environment variable of fixed drives: "D=/srv/zamp;E=/home/me/snippets".
inline constexpr const char* kDrivesVariable = "ZAMP_DRIVES";

// Gives a drive letter (D to Z, either case) to a host folder (absolute;
// symbolic links resolved, so the working directory is found on it). Status
// 0, also when the letter already stands for that folder; 3 when the path is
// no directory; 15 for a letter outside D to Z or one given to another folder.
std::uint16_t MountDrive(char letter, std::string_view host_dir);
// Takes back every letter given to a folder (C: stays); tests.
void UnmountDrives();
// Whether a letter (upper case) stands for a drive: C, or a mounted folder.
bool DriveIsMounted(char letter);
// The host folder of a drive ("/" for the host root), empty when the letter
// stands for nothing.
std::string DriveFolder(char letter);
// Mounts the fixed drives of a mapping text: entries "L=/host/folder"
// separated by ";". An entry that is malformed, names no directory or takes
// a letter already in use is passed over. The number of drives mounted.
int MountDrivesFrom(std::string_view mappings);

// Reaches a folder the program must work in: `path` in any form (a host
// path, a DOS path on any drive, relative to the current directory) names a
// directory, and `dos_dir` gets its shortest DOS form, ending in "\", with
// room for a DOS name after it. Where no drive gives such a form, the folder
// gets the first free letter from D: on. Status 0; 3 when the path names no
// directory (or holds more than a path string could); 15 when no form fits
// and no letter is free.
std::uint16_t ReachFolder(std::string_view path, std::string& dos_dir);
// The same for an absolute host path of a folder.
std::uint16_t ReachHostFolder(std::string_view host_dir, std::string& dos_dir);

// An expanded DOS path ("X:\\...") in its form on C:, whatever its length: a folder
// reached through a drive given in this run (D:\ for a deep folder) is so
// named where the next run must find it, which gives its letters anew. The
// path unchanged when it is on C:, or on a drive whose folder has no form
// on C:.
std::string FormOnDriveC(std::string_view dos_path);

// The drives a program gives at start: the fixed mappings of ZAMP_DRIVES,
// then a drive for the current directory and one for the running program's
// folder, each where its DOS form leaves no room for a name.
void MountStartDrives();

}  // namespace zamp::platform
