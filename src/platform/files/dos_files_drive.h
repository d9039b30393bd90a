#pragma once
// The drives over the host file system, and the process facts that reach
// the program as DOS strings: current directory, the program's own path and
// the environment.
//
// C: is the host directory set by SetDriveRoot ("/" unless a test maps it to
// a temporary folder); D: to Z: may stand for host folders of their own
// (drive_table.h). DOS paths name files below a drive's folder:
// C:\HOME\ALICE\CRC.ZMP is <root>/home/alice/crc.zmp whatever the case on disk. Each name of a path
// is looked up case-insensitively: an exact match wins, otherwise the first
// case-insensitive match in byte order. A last name that does not exist keeps
// the program's spelling (a new file is created as the program names it).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/drive_table.h"

namespace zamp::platform {

inline constexpr std::uint8_t kDriveC = 2;           // drive numbers: 0 = A, 1 = B, 2 = C
inline constexpr std::uint8_t kLogicalDrives = 3;    // logical drives without mounted ones (A to C)

// Maps drive C: to a host directory (absolute; a trailing "/" is ignored).
// The default is "/". The current directory is then the host's working
// directory when it lies below the root, else the root.
void SetDriveRoot(std::string_view host_root);
// The host directory that C: stands for, without trailing "/" ("" for "/").
const std::string& DriveRoot();

// The host path of a DOS path (either slash, relative paths taken from the
// current directory, "." and ".." resolved). Status 0, or 3 when a directory
// on the way does not exist or is not a directory (also for a name holding a
// character 0), 15 for a letter that stands for no drive. The last name need
// not exist: it is looked up if present, kept as spelled otherwise.
std::uint16_t HostPathOf(std::string_view dos_path, std::string& host_path);

// The DOS form of an absolute host path: its shortest form on a drive whose
// folder holds it, "X:\" and the names upper-cased a to z, "\" between them
// (C: first where two forms are as long). A path on no drive (only possible
// when C: is mapped to a folder) keeps its host names under C:\.
std::string DosPathOfHost(std::string_view host_path);

// The number of logical drives: 3 (A to C), or up to the highest mounted letter.
std::uint8_t LogicalDrives();
// The current drive (0 = A, 2 = C): the drive last selected while the working
// directory lies on it, else the drive of the working directory's shortest
// form (D: when the working directory is D:'s folder). Selecting a drive (C or
// a mounted one; others change nothing) changes to its own current directory,
// as each drive keeps one; the result is LogicalDrives().
std::uint8_t CurrentDrive();
std::uint8_t SelectDrive(std::uint8_t drive);

// The current directory of a drive (0 = current, 1 = A, 3 = C) as
// "C:\HOME\ALICE" ("C:\" at the root): the working directory where it lies on
// that drive, else where the drive was left (its root at first). Status 0 or
// 15 for a letter that stands for no drive.
std::uint16_t GetCurrentDirectory(std::uint8_t drive, std::string& dos_dir);
// Changes the current directory (the host's working directory) and selects
// the drive of the path. Status 0, 3 when it is not a directory, 15 for a
// letter that stands for no drive.
std::uint16_t ChangeDirectory(std::string_view dos_path);

// Free bytes of a drive (0 = current, 3 = C) for an unprivileged user, or -1
// for an invalid drive (the DOS answer FFFFh). The current drive's figure is
// that of the current directory.
std::int64_t DiskFree(std::uint8_t drive);
// A free-space figure limited to 2,147,483,647 for signed 32-bit comparisons.
std::int32_t FreeSpace32(std::int64_t bytes);

// The running program's own full path in DOS form ("C:\USR\BIN\ZAMP9502").
std::string ProgramPath();
// Tests may set the path the program reports; nullopt restores the real one.
void SetProgramPath(std::optional<std::string> dos_path);

// The value of an environment variable, empty when unset. PATH is handed over
// in DOS form: its ":"-separated host directories become "C:\USR\BIN;C:\BIN".
std::string GetEnvironment(std::string_view name);

}  // namespace zamp::platform
