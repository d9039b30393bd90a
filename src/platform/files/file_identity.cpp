/*
 * Finds a file's device and inode with stat or fstat, starting from a DOS name, a directory search
 * entry or an open handle. The three overloads write the identity only on success and pass
 * failures through RecordError.
 */
#include "platform/files/file_identity.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace zamp::platform {
namespace {

constexpr std::uint16_t kInvalidHandle = 6;

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::uint16_t FileIdentityOf(std::string_view dos_name, FileIdentity& identity) {
  std::string host;
  if (const std::uint16_t s = HostPathOf(dos_name, host); s != 0) return RecordError(s);
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return RecordError(DosErrorFromErrno(errno));
  identity = IdentityOf(st);
  return 0;
}

std::uint16_t FileIdentityOf(std::string_view host_dir, const FoundEntry& found, FileIdentity& identity) {
  std::string host(host_dir);
  // A host directory of "/" already ends in the separator; an empty one becomes "/", the host
  // root.
  if (host.empty() || host.back() != '/') host += '/';
  host += found.host_name;
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return RecordError(DosErrorFromErrno(errno));
  identity = IdentityOf(st);
  return 0;
}

std::uint16_t FileIdentityOf(FileHandle handle, FileIdentity& identity) {
  struct stat st {};
  // The handle goes to fstat as a host descriptor, and a failure is reported as 6 whatever errno
  // says.
  if (handle < 0 || ::fstat(handle, &st) != 0) return RecordError(kInvalidHandle);
  identity = IdentityOf(st);
  return 0;
}

}  // namespace zamp::platform
