#pragma once
// DOS file services over the host file system: file handles, attributes,
// time stamps, erase and rename, and the primitives of a crash-safe rewrite.
//
// Every service answers a status word (0 or a DOS error code, see
// dos_files_error.h) and records a failure for the extended-error query.
// Names are DOS paths as dos_files_drive.h maps them. Positions and sizes are
// 32-bit, as on DOS. A name with "?" or "*" never names a file.
//
// This header also brings in the rest of the file services.
#include <cstdint>
#include <string_view>

#include "platform/files/dos_files_drive.h"
#include "platform/files/dos_files_error.h"
#include "platform/files/dos_path.h"
#include "platform/files/find_files.h"

namespace zamp::platform {

// An open file. Only handles this layer opened are accepted (else status 6).
using FileHandle = std::int32_t;
inline constexpr FileHandle kNoHandle = -1;

enum class OpenMode : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };

// Sharing modes are accepted and have no effect.
enum class ShareMode : std::uint8_t {
  kCompatibility = 0x00,
  kDenyAll = 0x10,
  kDenyWrite = 0x20,
  kDenyRead = 0x30,
  kDenyNone = 0x40,
};

enum class SeekOrigin : std::uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

// Opens an existing file. 2 when it is not there, 3 for a missing directory,
// 5 for a directory or anything else that is not a regular file (a named
// pipe, a device), or when the mode asks to write a read-only file.
std::uint16_t OpenFile(std::string_view name, OpenMode mode, ShareMode share, FileHandle& handle);
// Creates a file, or truncates an existing one, open for reading and writing.
// 5 when the name is a directory or a read-only file.
std::uint16_t CreateFile(std::string_view name, FileHandle& handle);
// Creates a new file open for reading and writing; 80 when the name exists
// (an existing file is never replaced).
std::uint16_t CreateNewFile(std::string_view name, FileHandle& handle);

// Block read and write with the count of bytes done. A read at the end of the
// file is status 0 with done < count. A write that runs out of disk space is
// status 0 with done < count (the caller's short write, 101 for the run-time
// library); other failures are their status.
std::uint16_t ReadFile(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& done);
std::uint16_t WriteFile(FileHandle handle, const void* buffer, std::uint32_t count,
                        std::uint32_t& done);

// Moves the file position; `position` receives the new one. A position before
// the start is refused (status 5, position unchanged).
std::uint16_t SeekFile(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                       std::uint32_t& position);
std::uint16_t FilePosition(FileHandle handle, std::uint32_t& position);
std::uint16_t FileSize(FileHandle handle, std::uint32_t& size);
// Cuts the file at the current position.
std::uint16_t TruncateFile(FileHandle handle);
// Copies `count` bytes from `from`'s position to `to`'s position within the
// kernel (no pass through the program's memory), both positions moving on:
// status 0 with `done` (below `count` only when `from` ends first), 101 when
// the disk is full, 1 (invalid function) when the file systems cannot copy
// so: the caller then copies the rest, `count` - `done`, through memory.
std::uint16_t CopyFileBytes(FileHandle from, FileHandle to, std::uint64_t count, std::uint64_t& done);
// Writes the file's data through to the disk (fsync).
std::uint16_t FlushFile(FileHandle handle);
std::uint16_t CloseFile(FileHandle handle);

// The packed DOS date and time of an open file's last change, and setting it.
std::uint16_t GetFileTime(FileHandle handle, std::uint32_t& packed);
std::uint16_t SetFileTime(FileHandle handle, std::uint32_t packed);

// Attributes of a name (kAttr* bits of find_files.h): directory, read-only
// when not writable, hidden for a name starting with ".", archive for a
// regular file. Symbolic links are followed. 2 or 3 when not there, 5 for a
// named pipe, a device or a socket (neither a file nor a directory).
std::uint16_t GetFileAttributes(std::string_view name, std::uint8_t& attr);
// The packed DOS date and time of a name's last change.
std::uint16_t GetFileTimeOf(std::string_view name, std::uint32_t& packed);

// Erases a file. 2 when not there, 5 for a directory or a read-only file.
std::uint16_t EraseFile(std::string_view name);
// Makes a directory (5 when the name exists, in any case) and removes an
// empty one (5 when it holds anything or is no directory, 3 when it is not
// there). A new directory keeps its last name exactly as spelled, not
// upper-cased as new files are (~/.config/korvel).
std::uint16_t MakeDirectory(std::string_view name);
std::uint16_t RemoveDirectory(std::string_view name);
// Renames or moves a file or directory on the drive. 5 when the new name
// exists (renaming never replaces), 2 or 3 when the old one is not there.
std::uint16_t RenameFile(std::string_view old_name, std::string_view new_name);

// For a rewrite that never leaves a file missing under its name:
// A second name for an existing file: a hard link, or a copy (data, then
// flushed) where the file system has no links. 80 when `new_name` exists.
// The new name itself is not flushed to disk: the second name only serves
// to read the file while its first name is replaced, so a crash may lose it
// at no cost.
std::uint16_t LinkFile(std::string_view existing, std::string_view new_name);
// Gives the file open as `to` the host access rights of the one open as
// `from`: its permission bits, and its owner and group where the system
// lets them be given (a process that may not give them keeps its own). So
// the new file of a rewrite is never readable by more users than the file
// it replaces. 0, or the DOS error code of the permission change.
std::uint16_t CopyAccessRights(FileHandle from, FileHandle to);
// Renames `old_name` over `new_name` in one step, replacing it when it
// exists (the one rename that replaces), then flushes the directory.
std::uint16_t RenameReplacing(std::string_view old_name, std::string_view new_name);
// Writes the directory that holds `name` through to the disk, so a created,
// renamed or erased name survives a crash.
std::uint16_t FlushDirectoryOf(std::string_view name);

}  // namespace zamp::platform
