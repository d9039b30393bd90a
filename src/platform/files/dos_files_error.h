#pragma once
// DOS error codes of the file services and the extended-error query.
//
// Every file service answers a status word: 0 for success, otherwise the
// DOS error code of the failure. The last failure is remembered for the
// extended-error query (DOS function 59h), as the error dialog asks for it.
#include <cstdint>

namespace zamp::platform {

inline constexpr std::uint16_t kDosOk = 0;
inline constexpr std::uint16_t kDosInvalidFunction = 1;  // a service this file system cannot do
inline constexpr std::uint16_t kDosFileNotFound = 2;
inline constexpr std::uint16_t kDosPathNotFound = 3;     // also a name inside a non-directory
inline constexpr std::uint16_t kDosTooManyOpenFiles = 4;
inline constexpr std::uint16_t kDosAccessDenied = 5;     // also a read-only file system
inline constexpr std::uint16_t kDosInvalidHandle = 6;
inline constexpr std::uint16_t kDosNotEnoughMemory = 8;
inline constexpr std::uint16_t kDosInvalidDrive = 15;
inline constexpr std::uint16_t kDosNotSameDevice = 17;
inline constexpr std::uint16_t kDosNoMoreFiles = 18;     // find-next past the last entry
inline constexpr std::uint16_t kDosFileExists = 80;
inline constexpr std::uint16_t kDosWriteError = 101;     // run-time library: a write that stops short, a full disk
// The run-time library's codes for the critical errors of a disk.
inline constexpr std::uint16_t kDosDriveNotReady = 152;  // no medium in the drive
inline constexpr std::uint16_t kDosWriteFault = 160;     // the device failed to write
inline constexpr std::uint16_t kDosReadFault = 161;      // the device failed to read

// Locus of the extended-error information: file services act on a block device.
inline constexpr std::uint8_t kLocusBlockDevice = 2;

// What the extended-error query reports about the last failed call.
struct ExtendedErrorInfo {
  std::uint16_t code = 0;         // DOS error code, 0 when nothing failed yet
  std::uint8_t error_class = 0;   // DOS error class (8 not found, 3 authorization, 1 out of resource, ...)
  std::uint8_t action = 0;        // suggested action (3 ask the user, 4 abort)
  std::uint8_t locus = 0;         // kLocusBlockDevice for file services
};

// The last failed file service call (function 59h).
ExtendedErrorInfo LastExtendedError();

// Records a failure for the extended-error query and returns the code, so a
// service can end with `return RecordError(code);`. Code 0 records nothing.
std::uint16_t RecordError(std::uint16_t code);

// What a failed host call was doing: looking or reading, or changing the
// disk (a write, a cut, a flush, a rename, an erase, a link, a close).
enum class HostAccess : std::uint8_t { kRead, kWrite };

// The DOS error code for a host errno value: ENOENT 2, ENOTDIR 3, EMFILE 4,
// EACCES/EPERM/EROFS 5, EBADF 6, ENOMEM 8, EXDEV 17 (not the same device),
// EEXIST 80, ENOSPC/EDQUOT/EFBIG 101 (the disk is full), ENOMEDIUM 152, EIO
// 161 (read fault) when reading and 160 (write fault) when changing the
// disk; other failures count as access denied.
std::uint16_t DosErrorFromErrno(int host_errno, HostAccess access = HostAccess::kRead);

// The system version the program sees: 5.0.
inline constexpr std::uint8_t kDosMajorVersion = 5;
inline constexpr std::uint8_t kDosMinorVersion = 0;
// As the version query returns it: major in the low byte, minor in the high byte.
inline constexpr std::uint16_t DosVersion() {
  return static_cast<std::uint16_t>(kDosMajorVersion | (kDosMinorVersion << 8));
}

}  // namespace zamp::platform
