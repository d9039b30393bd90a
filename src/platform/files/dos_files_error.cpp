/*
 * Turns host errno values into DOS status codes and keeps the details of the latest failure for a
 * later query. The two steps are separate: translating an errno stores nothing, so a service
 * passes the resulting code on to RecordError, as ChangeDirectory does. A later success leaves the
 * stored failure in place.
 */
#include "platform/files/dos_files_error.h"

#include <cerrno>

namespace zamp::platform {
namespace {

ExtendedErrorInfo g_last_error;

// DOS error classes and suggested actions (function 59h).
constexpr std::uint8_t kClassOutOfResource = 1;
constexpr std::uint8_t kClassAuthorization = 3;
constexpr std::uint8_t kClassApplication = 7;
constexpr std::uint8_t kClassMedia = 11;
constexpr std::uint8_t kClassNotFound = 8;
constexpr std::uint8_t kClassAlreadyExists = 12;
constexpr std::uint8_t kClassUnknown = 13;
constexpr std::uint8_t kActionAskUser = 3;
constexpr std::uint8_t kActionAbort = 4;

}  // namespace

ExtendedErrorInfo LastExtendedError() { return g_last_error; }

std::uint16_t RecordError(std::uint16_t code) {
  if (code == kDosOk) return code;
  ExtendedErrorInfo info;
  info.code = code;
  info.locus = kLocusBlockDevice;
  // Not-found, access-denied and file-exists codes keep this action; the other cases replace it
  // with abort.
  info.action = kActionAskUser;
  switch (code) {
    case kDosFileNotFound:
    case kDosPathNotFound:
    case kDosInvalidDrive:
    case kDosNoMoreFiles:
      info.error_class = kClassNotFound;
      break;
    case kDosTooManyOpenFiles:
    case kDosNotEnoughMemory:
      info.error_class = kClassOutOfResource;
      info.action = kActionAbort;
      break;
    case kDosAccessDenied:
      info.error_class = kClassAuthorization;
      break;
    case kDosInvalidHandle:
      info.error_class = kClassApplication;
      info.action = kActionAbort;
      break;
    case kDosFileExists:
      info.error_class = kClassAlreadyExists;
      break;
    case kDosWriteError:
      info.error_class = kClassOutOfResource;
      info.action = kActionAbort;
      break;
    case kDosDriveNotReady:
    case kDosWriteFault:
    case kDosReadFault:
      info.error_class = kClassMedia;
      info.action = kActionAbort;
      break;
    // Codes without a case land here: EXDEV becomes 17, which is stored as class 13 with action 4.
    default:
      info.error_class = kClassUnknown;
      info.action = kActionAbort;
      break;
  }
  // Replaces the whole record, so no field of an earlier failure survives beside the new code.
  g_last_error = info;
  return code;
}

std::uint16_t DosErrorFromErrno(int host_errno, HostAccess access) {
  switch (host_errno) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    // An overlong name or a symbolic link loop counts as a bad path, not as a missing file.
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case EXDEV:
      return kDosNotSameDevice;
    case EEXIST:
      return kDosFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosWriteError;
    case ENOMEDIUM:
      return kDosDriveNotReady;
    case EIO:
      // Only EIO depends on `access`; a writing caller that leaves out the argument gets 161
      // instead of 160.
      return access == HostAccess::kWrite ? kDosWriteFault : kDosReadFault;
    default:  // EACCES, EPERM, EROFS, EISDIR, EBUSY and the rest
      return kDosAccessDenied;
  }
}

}  // namespace zamp::platform
