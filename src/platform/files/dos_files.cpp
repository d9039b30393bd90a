/*
 * Carries out DOS-style file calls with POSIX system calls and answers DOS status words. Calls by
 * name first turn the DOS name into a host path with FileHostPath; calls by handle first look the
 * handle up in g_open_handles, which OpenHost fills and CloseFile empties. Many operations ask
 * FileCallFault for an injected errno and treat it like a real failure. Code that adds or removes
 * a name holds an OwnNameChange object and tells it of the change only after the system call
 * succeeded. To replace a file safely, write and flush the new one first, then call
 * RenameReplacing, which flushes the directories itself.
 */
#include "platform/files/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/dos_path_internal.h"
#include "platform/files/dos_time.h"
#include "platform/files/file_faults.h"
#include "platform/files/name_lookup.h"

namespace zamp::platform {
namespace {

// Handles this layer opened, with the names they were opened under; any
// other number is an invalid handle.
std::map<FileHandle, std::string> g_open_handles;

// Records and returns the status in one step, so callers can write "return Fail(errno)". The
// access kind lets the mapping tell a failed read from a failed write.
std::uint16_t Fail(int host_errno, HostAccess access = HostAccess::kRead) {
  return RecordError(DosErrorFromErrno(host_errno, access));
}
std::uint16_t FailWrite(int host_errno) { return Fail(host_errno, HostAccess::kWrite); }

// A descriptor that other code in the process opened is not in the map, so it is refused before a
// system call can touch it.
bool IsOpen(FileHandle handle) { return g_open_handles.count(handle) != 0; }

// The observer told of a call on an open file; the errno injected for it, or 0.
int HandleCallFault(FileCall call, FileHandle handle) {
  // Ask only after IsOpen: operator[] would add an unknown handle to the map with an empty name,
  // and it would then count as open.
  return detail::FileCallFault(call, g_open_handles[handle]);
}

// The host path for a name that must name a file (no wildcards). `create`
// chooses the answer for a wildcard: 3 when a file was to be made, else 2.
std::uint16_t FileHostPath(std::string_view name, bool create, std::string& host) {
  // An empty name is refused here with the same codes as a wildcard, before any mapping.
  if (name.empty() || detail::HasWildcard(name)) {
    return RecordError(create ? kDosPathNotFound : kDosFileNotFound);
  }
  return HostPathOf(name, host);
}

// "/a/b" gives "/a" and "/a" gives "/"; a path without a slash gives "/" too.
std::string ParentOf(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : host.substr(0, slash);
}

// `name` is the DOS name whose directory it is, for the observer.
std::uint16_t SyncDirectory(const std::string& host_dir, std::string_view name) {
  const int fault = detail::FileCallFault(FileCall::kFlushDirectory, name);
  const int fd = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  // An injected fault takes the place of the fsync only; the directory is still opened, so a
  // failing open is reported first.
  const int rc = fault != 0 ? -1 : fsync(fd);
  // errno is saved because the close that follows may change it.
  const int saved = fault != 0 ? fault : errno;
  close(fd);
  // Some file systems cannot sync a directory; the data is as safe as they allow.
  if (rc != 0 && saved != EINVAL && saved != EROFS) return FailWrite(saved);
  return kDosOk;
}

// Only regular files open as files. The open itself does not wait
// (O_NONBLOCK): opening a named pipe would otherwise hang until some other
// program opened its other end.
std::uint16_t OpenHost(std::string_view name, const std::string& host, int flags, FileHandle& handle) {
  // O_CREAT decides both which call the observer is told of and whether a failure counts as a read
  // or a write.
  const bool creates = (flags & O_CREAT) != 0;
  const int fault = detail::FileCallFault(creates ? FileCall::kCreate : FileCall::kOpen, name);
  if (fault != 0) return Fail(fault, creates ? HostAccess::kWrite : HostAccess::kRead);
  // The umask narrows 0666, and without O_CREAT the mode is ignored. O_CLOEXEC keeps the
  // descriptor out of programs started later.
  const int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return Fail(errno, creates ? HostAccess::kWrite : HostAccess::kRead);
  struct stat st {};
  // A failing look at the open file is a failure of the device (a read
  // error), not a file that may not be opened.
  if (fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    const int saved = errno;
    close(fd);
    return Fail(saved, creates ? HostAccess::kWrite : HostAccess::kRead);
  }
  // A directory can be opened for reading, so open() alone does not keep it out. It is closed here
  // before it gets into the map, and the caller's handle stays unchanged.
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return RecordError(kDosAccessDenied);
  }
  // The descriptor itself becomes the handle. The DOS name is kept beside it because later calls
  // by handle report it to the observer.
  g_open_handles[fd] = std::string(name);
  handle = fd;
  return kDosOk;
}

// The extra flag makes the difference between the two callers: O_TRUNC empties a file that exists,
// O_EXCL refuses it. With O_TRUNC, Added() is also called when the name was there before.
std::uint16_t CreateHost(std::string_view name, int extra_flags, FileHandle& handle) {
  std::string host;
  if (const std::uint16_t rc = FileHostPath(name, true, host); rc != kDosOk) return rc;
  detail::OwnNameChange change(host);
  const std::uint16_t rc = OpenHost(name, host, O_RDWR | O_CREAT | extra_flags, handle);
  if (rc == kDosOk) change.Added();
  return rc;
}

// Copies a file's bytes into a new file and flushes it (for file systems
// without hard links).
std::uint16_t CopyHostFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(errno);
  struct stat st {};
  fstat(in, &st);
  // O_EXCL refuses a name that exists, so the unlink at the end can only remove a file this call
  // made.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    const int saved = errno;
    close(in);
    return FailWrite(saved);
  }
  std::vector<char> buffer(65536);
  std::uint16_t rc = kDosOk;
  for (;;) {
    const ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) rc = Fail(errno);
      break;
    }
    // One write may take less than it was given: of 65536 bytes the first may take 40000, and the
    // next then asks for the other 25536.
    ssize_t off = 0;
    while (off < n && rc == kDosOk) {
      const ssize_t w = write(out, buffer.data() + off, static_cast<std::size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      // A write of 0 bytes counts as an error, else the loop would never end.
      if (w <= 0) rc = w < 0 ? FailWrite(errno) : RecordError(kDosWriteError);
      else off += w;
    }
    if (rc != kDosOk) break;
  }
  // Success is answered only once the data is on the disk, as the caller wants a second name it
  // can rely on.
  if (rc == kDosOk && fsync(out) != 0) rc = FailWrite(errno);
  if (rc == kDosOk) {
    // The times are set after the last write, since each write moves the modification time to now.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
  }
  close(out);
  close(in);
  // A failed copy leaves no partial file under the new name.
  if (rc != kDosOk) unlink(to.c_str());
  return rc;
}

}  // namespace

std::uint16_t OpenFile(std::string_view name, OpenMode mode, ShareMode /*share*/,
                       FileHandle& handle) {
  std::string host;
  if (const std::uint16_t rc = FileHostPath(name, false, host); rc != kDosOk) return rc;
  // The access modes are values, not bits to combine: O_RDONLY with O_WRONLY is not O_RDWR. So
  // each mode replaces the flags.
  int flags = O_RDONLY;
  if (mode == OpenMode::kWrite) flags = O_WRONLY;
  if (mode == OpenMode::kReadWrite) flags = O_RDWR;
  return OpenHost(name, host, flags, handle);
}

std::uint16_t CreateFile(std::string_view name, FileHandle& handle) {
  // The old contents are gone as soon as the open succeeds, before anything is written.
  return CreateHost(name, O_TRUNC, handle);
}

std::uint16_t CreateNewFile(std::string_view name, FileHandle& handle) {
  // O_EXCL makes the test and the creation one step in the kernel, so no other program can make
  // the file in between.
  return CreateHost(name, O_EXCL, handle);
}

std::uint16_t ReadFile(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  if (!IsOpen(handle)) return RecordError(kDosInvalidHandle);
  if (const int fault = HandleCallFault(FileCall::kRead, handle); fault != 0) return Fail(fault);
  auto* bytes = static_cast<char*>(buffer);
  // One read may bring less than asked, so the loop goes on to the count or the end of the file.
  // With 60 bytes left and a count of 100, done becomes 60, the next read gives 0, and the status
  // is 0. After an error, done still holds the bytes read before it.
  while (done < count) {
    const ssize_t n = read(handle, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(errno);
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return kDosOk;
}

std::uint16_t WriteFile(FileHandle handle, const void* buffer, std::uint32_t count,
                        std::uint32_t& done) {
  done = 0;
  if (!IsOpen(handle)) return RecordError(kDosInvalidHandle);
  int fault = HandleCallFault(FileCall::kWrite, handle);
  const auto* bytes = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = fault != 0 ? -1 : write(handle, bytes + done, count - done);
    // The fault is used up on the first pass and goes through the same branches as a real errno:
    // an injected EINTR leads to a real write on the next pass, an injected ENOSPC ends the loop
    // with done at 0.
    if (fault != 0) errno = std::exchange(fault, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;  // disk full
    if (n < 0) return FailWrite(errno);
    // A write that takes nothing ends the loop as a short write, with status 0.
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return kDosOk;
}

std::uint16_t SeekFile(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                       std::uint32_t& position) {
  if (!IsOpen(handle)) return RecordError(kDosInvalidHandle);
  int whence = SEEK_SET;
  if (origin == SeekOrigin::kCurrent) whence = SEEK_CUR;
  if (origin == SeekOrigin::kEnd) whence = SEEK_END;
  // lseek accepts a position past the end; the file grows only when something is written there.
  const off_t at = lseek(handle, static_cast<off_t>(offset), whence);
  if (at < 0) return RecordError(kDosAccessDenied);
  position = static_cast<std::uint32_t>(at);
  return kDosOk;
}

std::uint16_t FilePosition(FileHandle handle, std::uint32_t& position) {
  // A move of 0 bytes from the current position changes nothing and answers where the file stands.
  return SeekFile(handle, 0, SeekOrigin::kCurrent, position);
}

std::uint16_t FileSize(FileHandle handle, std::uint32_t& size) {
  if (!IsOpen(handle)) return RecordError(kDosInvalidHandle);
  struct stat st {};
  if (fstat(handle, &st) != 0) return Fail(errno);
  // The size comes from fstat rather than a seek to the end, so the file position stays where it
  // is.
  size = detail::DosFileSize(st.st_size);
  return kDosOk;
}

std::uint16_t TruncateFile(FileHandle handle) {
  if (!IsOpen(handle)) return RecordError(kDosInvalidHandle);
  const int fault = HandleCallFault(FileCall::kTruncate, handle);
  if (fault != 0) return FailWrite(fault);
  // The cut is made at the descriptor's own position: at 100 in a file of 300 bytes, 100 remain. A
  // position past the end makes the file longer, filled with zeros.
  const off_t at = lseek(handle, 0, SEEK_CUR);
  if (at < 0 || ftruncate(handle, at) != 0) return FailWrite(errno);
  return kDosOk;
}

std::uint16_t CopyFileBytes(FileHandle from, FileHandle to, std::uint64_t count, std::uint64_t& done) {
  done = 0;
  if (!IsOpen(from) || !IsOpen(to)) return RecordError(kDosInvalidHandle);
  // The copy reads one file and writes the other: an injected failure of
  // either kind stops it as it would stop the reading or the writing.
  if (const int fault = HandleCallFault(FileCall::kRead, from); fault != 0) return Fail(fault);
  int fault = HandleCallFault(FileCall::kWrite, to);
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 30;  // bytes per call, well below its limit
  while (done < count) {
    // A count of 2.5 GiB goes as requests of 1, 1 and 0.5 GiB when the kernel copies each in full;
    // a shorter copy only adds passes.
    const std::uint64_t want = count - done < kChunk ? count - done : kChunk;
    // With null offsets the kernel uses and advances both file positions, so a caller that must
    // finish through memory can go on from where this stopped.
    const ssize_t n =
        fault != 0 ? -1 : copy_file_range(from, nullptr, to, nullptr, static_cast<std::size_t>(want), 0);
    if (fault != 0) errno = std::exchange(fault, 0);
    if (n < 0 && errno == EINTR) continue;
    // Unlike in WriteFile, a full disk is a status here, because a short count with status 0 means
    // that the source ended.
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) return RecordError(kDosWriteError);
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                  errno == ENOTSUP || errno == EBADF || errno == EPERM)) {
      // Not recorded as an error, since the caller is expected to copy the rest another way. Bytes
      // copied before this are already in done.
      return kDosInvalidFunction;
    }
    if (n < 0) return FailWrite(errno);
    if (n == 0) break;  // the source ended
    done += static_cast<std::uint64_t>(n);
  }
  return kDosOk;
}

std::uint16_t FlushFile(FileHandle handle) {
  if (!IsOpen(handle)) return RecordError(kDosInvalidHandle);
  const int fault = HandleCallFault(FileCall::kFlush, handle);
  if (fault != 0) return FailWrite(fault);
  // This covers the file's data, not its name in the directory; FlushDirectoryOf does that.
  if (fsync(handle) != 0) return FailWrite(errno);
  return kDosOk;
}

std::uint16_t CopyAccessRights(FileHandle from, FileHandle to) {
  if (!IsOpen(from) || !IsOpen(to)) return RecordError(kDosInvalidHandle);
  struct stat st {};
  if (fstat(from, &st) != 0) return RecordError(DosErrorFromErrno(errno));
  // The owner first: a change of owner may clear the set-id bits the mode
  // then puts back.
  [[maybe_unused]] const int owned = fchown(to, st.st_uid, st.st_gid);
  // The mask keeps the permission, set-id and sticky bits and drops the file type bits.
  if (fchmod(to, st.st_mode & 07777) != 0) return RecordError(DosErrorFromErrno(errno));
  return kDosOk;
}

std::uint16_t CloseFile(FileHandle handle) {
  if (!IsOpen(handle)) return RecordError(kDosInvalidHandle);
  // The observer needs the name from the map, so it is asked before the entry goes.
  const int fault = HandleCallFault(FileCall::kClose, handle);
  // The entry goes before the close, whatever the close answers: Linux frees the descriptor even
  // when close fails, and the next open may get the same number.
  g_open_handles.erase(handle);
  // A close can report a write that failed on its way to the disk.
  if (close(handle) != 0) return FailWrite(errno);
  // An injected fault is reported only after the real close, so the descriptor is not left open.
  if (fault != 0) return FailWrite(fault);
  return kDosOk;
}

std::uint16_t GetFileTime(FileHandle handle, std::uint32_t& packed) {
  if (!IsOpen(handle)) return RecordError(kDosInvalidHandle);
  struct stat st {};
  if (fstat(handle, &st) != 0) return Fail(errno);
  packed = PackHostTime(st.st_mtime);
  return kDosOk;
}

// Set the time after the last write, because a later write moves it to now again.
std::uint16_t SetFileTime(FileHandle handle, std::uint32_t packed) {
  if (!IsOpen(handle)) return RecordError(kDosInvalidHandle);
  const std::time_t when = static_cast<std::time_t>(HostTimeOfPacked(packed));
  struct timespec times[2] {};
  // Leaves the access time as it is; only the modification time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = when;
  if (futimens(handle, times) != 0) return FailWrite(errno);
  return kDosOk;
}

std::uint16_t GetFileAttributes(std::string_view name, std::uint8_t& attr) {
  std::string host;
  if (const std::uint16_t rc = FileHostPath(name, false, host); rc != kDosOk) return rc;
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return Fail(errno);
  // A named pipe, a device or a socket is no file to the program, as it is
  // not to OpenFile and the directory search.
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return RecordError(kDosAccessDenied);
  attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= kAttrDirectory;
  if (S_ISREG(st.st_mode)) attr |= kAttrArchive;
  // access() asks whether this process may write, which can differ from the mode bits: root may
  // write to a file whose write bits are all off.
  if (access(host.c_str(), W_OK) != 0) attr |= kAttrReadOnly;
  const std::size_t slash = host.rfind('/');
  // Looks at the first character of the last name. The length test covers a path that ends in a
  // slash, such as "/", which has no last name. A writable regular file "/home/.profile" gets
  // archive and hidden.
  if (slash != std::string::npos && slash + 1 < host.size() && host[slash + 1] == '.') {
    attr |= kAttrHidden;
  }
  return kDosOk;
}

std::uint16_t GetFileTimeOf(std::string_view name, std::uint32_t& packed) {
  std::string host;
  if (const std::uint16_t rc = FileHostPath(name, false, host); rc != kDosOk) return rc;
  struct stat st {};
  // Needs no open handle and answers for directories too.
  if (stat(host.c_str(), &st) != 0) return Fail(errno);
  packed = PackHostTime(st.st_mtime);
  return kDosOk;
}

std::uint16_t EraseFile(std::string_view name) {
  std::string host;
  if (const std::uint16_t rc = FileHostPath(name, false, host); rc != kDosOk) return rc;
  struct stat st {};
  // lstat looks at the link itself, so a link whose target is gone still counts as there and can
  // be erased.
  if (lstat(host.c_str(), &st) != 0) return Fail(errno);
  struct stat target {};
  // The link is followed here, so a link to a directory is refused like the directory.
  const bool is_dir = stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
  // DOS erases neither directories nor read-only files.
  if (is_dir || (!S_ISLNK(st.st_mode) && access(host.c_str(), W_OK) != 0)) {
    // Unix lets a file be unlinked when its directory is writable, whatever the file's own rights,
    // so the DOS rule has to be applied here. A link to a read-only file may go, since its target
    // stays.
    return RecordError(kDosAccessDenied);
  }
  const int fault = detail::FileCallFault(FileCall::kErase, name);
  if (fault != 0) return FailWrite(fault);
  detail::OwnNameChange change(host);
  if (unlink(host.c_str()) != 0) return FailWrite(errno);
  change.Removed();
  return kDosOk;
}

std::uint16_t MakeDirectory(std::string_view name) {
  std::string host;
  if (const std::uint16_t rc = FileHostPath(name, true, host); rc != kDosOk) return rc;
  struct stat st {};
  // The mapped path is tested before the last name is put back as spelled. With lstat a dangling
  // link counts as there too.
  if (lstat(host.c_str(), &st) == 0) return RecordError(kDosAccessDenied);  // there in any case
  // A new directory keeps its last name as spelled (a file would be made in
  // capitals), so a Unix folder such as ~/.config/korvel gets its usual name.
  const std::size_t cut = name.find_last_of("\\/:");
  // "C:\DATA\New" gives "New", and a name without a separator is taken whole. "C:\DATA\" gives an
  // empty part, and the mapped path is then used as it is.
  const std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
  if (!last.empty() && last != "." && last != "..") {
    const std::string parent = ParentOf(host);
    // The root already ends in a slash, so adding one would give "//New".
    host = parent + (parent == "/" ? "" : "/") + std::string(last);
  }
  detail::OwnNameChange change(host);
  // The name may have appeared since the test above, so EEXIST gets the same answer as that test.
  if (mkdir(host.c_str(), 0777) != 0) return errno == EEXIST ? RecordError(kDosAccessDenied) : FailWrite(errno);
  change.Added();
  detail::KeepNamesOfNewDirectory(host);
  return kDosOk;
}

std::uint16_t RemoveDirectory(std::string_view name) {
  std::string host;
  if (const std::uint16_t rc = FileHostPath(name, false, host); rc != kDosOk) return rc;
  detail::OwnNameChange change(host);
  // rmdir itself refuses a directory with entries and anything that is no directory, so no test is
  // needed first.
  if (rmdir(host.c_str()) == 0) {
    change.Removed();
    return kDosOk;
  }
  if (errno == ENOENT) return RecordError(kDosPathNotFound);
  // Systems may report a directory that is not empty as either ENOTEMPTY or EEXIST.
  if (errno == ENOTDIR || errno == ENOTEMPTY || errno == EEXIST) return RecordError(kDosAccessDenied);
  return FailWrite(errno);
}

std::uint16_t RenameFile(std::string_view old_name, std::string_view new_name) {
  std::string from;
  std::string to;
  if (const std::uint16_t rc = FileHostPath(old_name, false, from); rc != kDosOk) return rc;
  if (const std::uint16_t rc = FileHostPath(new_name, true, to); rc != kDosOk) return rc;
  struct stat st {};
  if (lstat(from.c_str(), &st) != 0) return Fail(errno);
  if (lstat(to.c_str(), &st) == 0) return RecordError(kDosAccessDenied);  // never replaces
  const int fault = detail::FileCallFault(FileCall::kRename, old_name, new_name);
  if (fault != 0) return FailWrite(fault);
  detail::OwnNameChange leaving(from);
  detail::OwnNameChange arriving(to);
  // The test above and the rename are two steps. The no-replace flag makes the kernel refuse a
  // name that appeared in between, which a plain rename would replace.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return RecordError(kDosAccessDenied);
    if (errno != EINVAL && errno != ENOSYS) return FailWrite(errno);
    // A file system without the no-replace rename: the name was free a moment ago.
    if (rename(from.c_str(), to.c_str()) != 0) return FailWrite(errno);
  }
  leaving.Removed();
  arriving.Added();
  return kDosOk;
}

std::uint16_t LinkFile(std::string_view existing, std::string_view new_name) {
  std::string from;
  std::string to;
  if (const std::uint16_t rc = FileHostPath(existing, false, from); rc != kDosOk) return rc;
  if (const std::uint16_t rc = FileHostPath(new_name, true, to); rc != kDosOk) return rc;
  struct stat st {};
  if (stat(from.c_str(), &st) != 0) return Fail(errno);
  if (!S_ISREG(st.st_mode)) return RecordError(kDosAccessDenied);
  const int fault = detail::FileCallFault(FileCall::kLink, existing, new_name);
  detail::OwnNameChange change(to);
  // An injected fault skips the link. One such as EXDEV leads into the copy below, so that path
  // can be run on a file system that has links.
  if (fault != 0 || link(from.c_str(), to.c_str()) != 0) {
    const int saved = fault != 0 ? fault : errno;
    if (saved == EEXIST) return RecordError(kDosFileExists);
    if (saved != EPERM && saved != EXDEV && saved != EMLINK && saved != ENOTSUP &&
        saved != EOPNOTSUPP) {
      return FailWrite(saved);
    }
    // A copy does not follow later changes to the first file as a hard link does, so the first
    // file should be replaced by a rename, not rewritten in place.
    if (const std::uint16_t rc = CopyHostFile(from, to); rc != kDosOk) return rc;
  }
  change.Added();
  return kDosOk;
}

std::uint16_t RenameReplacing(std::string_view old_name, std::string_view new_name) {
  std::string from;
  std::string to;
  if (const std::uint16_t rc = FileHostPath(old_name, false, from); rc != kDosOk) return rc;
  if (const std::uint16_t rc = FileHostPath(new_name, true, to); rc != kDosOk) return rc;
  const int fault = detail::FileCallFault(FileCall::kRename, old_name, new_name);
  if (fault != 0) return FailWrite(fault);
  {
    // The inner block ends both name changes before the directories are flushed.
    detail::OwnNameChange leaving(from);
    detail::OwnNameChange arriving(to);
    if (rename(from.c_str(), to.c_str()) != 0) return FailWrite(errno);
    leaving.Removed();
    arriving.Added();
  }
  // The directory that gained the name is flushed before the one that lost it. A failure from here
  // on comes after the rename, so the new file is already in place.
  if (const std::uint16_t rc = SyncDirectory(ParentOf(to), new_name); rc != kDosOk) return rc;
  // Within one directory a single flush covers both names.
  if (ParentOf(from) != ParentOf(to)) return SyncDirectory(ParentOf(from), old_name);
  return kDosOk;
}

std::uint16_t FlushDirectoryOf(std::string_view name) {
  std::string host;
  if (const std::uint16_t rc = FileHostPath(name, false, host); rc != kDosOk) return rc;
  // Only the parent directory is opened, so this also serves after the file was erased.
  return SyncDirectory(ParentOf(host), name);
}

}  // namespace zamp::platform
