#pragma once
// Helpers shared by the file services' sources; not for other subsystems.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::platform::detail {

// The full-path expansion of dos_path.h without the cut to 79 characters:
// the file services must never act on a shortened name (it could be another file).
std::string ExpandPathWhole(std::string_view path);

// True for "?" or "*" anywhere in the text.
bool HasWildcard(std::string_view text);

// A host file size as DOS's 32-bit size: a file past 4 GiB reads as the
// largest, 4,294,967,295.
inline std::uint32_t DosFileSize(std::int64_t host_size) {
  constexpr std::int64_t kMax = 0xFFFFFFFF;
  return static_cast<std::uint32_t>(host_size > kMax ? kMax : host_size);
}

// a to z upper-cased, other bytes unchanged.
char UpperAscii(char c);
std::string UpperAscii(std::string_view text);

// The DOS name a host name stands for: a to z upper-cased and, as DOS has no
// names ending in ".", trailing dots dropped ("name." is NAME), but for a
// name of dots alone. Host names with one DOS name are one name to the
// lookup and to the directory search.
std::string DosNameOf(std::string_view host_name);

// The host directory of the current directory: the working directory when it
// lies on a drive (below C:'s root or a mounted folder), else C:'s root.
std::string CurrentHostDirectory();

// The drive table (drive_table.cpp).
// Whether a host path lies in the host folder `root` ("" for "/").
bool IsBelow(std::string_view host, std::string_view root);
// The host folder of a drive letter (C or mounted; "" for "/"); false when
// the letter stands for nothing.
bool DriveHost(char letter, std::string& host);
bool AnyDriveMounted();
// The C: form of a mounted drive's folder ("C:\\TMP\\DEEP"); false for C:,
// for a letter that stands for nothing, and for a folder with no form on C:.
bool DriveCForm(char letter, std::string& form);
// The DOS form of a host path on the drive `letter` whose host folder `root`
// holds it ("D:\\" for the folder itself, "D:\\SUB\\FILE.TXT" below it).
std::string FormOnDrive(char letter, std::string_view root, std::string_view host);
// The shortest DOS form of an absolute host path through the drives; empty
// when it lies on no drive.
std::string DosFormOfHost(std::string_view host);
// The shortest form of an expanded DOS path ("X:\..."): its form on the
// drive whose folder holds it with the shortest result, found by the C:
// forms of the mounted folders. Unchanged without mounted drives.
std::string ShortestForm(std::string expanded);
// Forgets what the name lookup remembers (the names kept of host
// directories and the directories resolved), and the drive selected last.
void ForgetNames();
void ForgetSelectedDrive();

// For tests of the case-insensitive lookup's directory-name cache: how many
// seconds its settling clock runs ahead of the host clock (0 normally), and
// whether the names of a host directory are kept at the moment.
void SetNameCacheClockAhead(std::int64_t seconds);
bool NamesKept(const std::string& host_dir);
// How many times the lookup has read a directory's names so far.
std::uint64_t DirectoryReadings();

}  // namespace zamp::platform::detail
