/*
 * Turns archive statuses, errno values and checks on host paths into short texts, and writes
 * one-line messages to standard error. Errno values with a DOS counterpart are mapped to that
 * number and worded by the same table as archive statuses, so one cause reads alike from either
 * source. The two path checks query the file system themselves and return their finding as text;
 * printing is left to the caller.
 */
#include "zmp/reporting.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files/dos_files_error.h"

namespace zamp::zmp {
namespace {

const char* StatusWords(archive::Status status) {
  switch (status) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 6: return "invalid file handle";
    case 8: return "not enough memory";
    case 15: return "invalid drive";
    case 80: return "the file exists";
    case 100: return "the file ends early";
    case 101: return "disk full";
    case archive::kArchiveExists: return "a file of that name exists";
    case archive::kBadFormat: return "damaged member header";
    case archive::kNotAnArchive: return "not a ZAMP archive";
    case archive::kNoMembers: return "the archive holds no member";
    case archive::kUnknownMethod: return "unknown compression method";
    case archive::kBadCrc: return "bad CRC, the member is damaged";
    case archive::kNameTooLong: return "member name longer than 68 characters";
    default: return "failure";
  }
}

// `kind` must bring its own colon and space, because it is appended as it stands: "warning: ",
// "A.ZMP" and "x" give "zmp: warning: A.ZMP: x".
void Say(const char* kind, std::string_view about, std::string_view message) {
  std::string line = "zmp: ";
  line += kind;
  if (!about.empty()) line.append(about).append(": ");
  line.append(message).append("\n");
  std::fputs(line.c_str(), stderr);
}

}  // namespace

// The number stays visible even for a status the table lacks: 7 gives "failure (7)".
std::string StatusText(archive::Status status) {
  return std::string(StatusWords(status)) + " (" + std::to_string(status) + ")";
}

std::string ErrnoWords(int error) {
  switch (error) {
    case ENOENT: return StatusText(2);
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return StatusText(3);
    case EACCES:
    case EPERM:
    case EROFS: return StatusText(5);
    case ENOMEM: return StatusText(8);
    case ENOSPC:
    case EDQUOT: return StatusText(101);
    case EEXIST: return StatusText(80);
    case EISDIR: return "is a directory";
    default: return std::strerror(error);
  }
}

// Meant for a folder where a lookup has already failed: the result is never empty, and even a
// searchable folder gets "path not found (3)".
std::string FolderProblem(const std::string& host_dir) {
  struct stat st {};
  if (::stat(host_dir.c_str(), &st) != 0) {
    // The file layer's code for a name inside the folder: a folder missing
    // on the way (or a loop of links) is "path not found".
    return StatusText(errno == ENOENT ? 3 : platform::DosErrorFromErrno(errno));
  }
  if (!S_ISDIR(st.st_mode)) return StatusText(3);
  if (::access(host_dir.c_str(), X_OK) != 0) return ErrnoWords(errno);
  return StatusText(3);
}

std::string FileProblem(const std::string& host_path) {
  struct stat st {};
  if (::stat(host_path.c_str(), &st) != 0) {
    // Saved at once, since building the path and the second stat may overwrite errno.
    const int error = errno;
    // A folder on the way that is missing is the path's fault, as on DOS.
    const std::string dir = std::filesystem::path(host_path).parent_path().string();
    struct stat parent {};
    // ENOENT alone does not tell which part is missing. For "a/b.txt" the answer is 3 when "a" is
    // missing and 2 when only "b.txt" is. A bare name has an empty parent and stays at 2.
    if (error == ENOENT && !dir.empty() && (::stat(dir.c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode))) {
      return StatusText(3);
    }
    return ErrnoWords(error);
  }
  if (S_ISDIR(st.st_mode)) return ErrnoWords(EISDIR);
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return {};
}

std::string KeyText(std::uint32_t key) {
  // A 32-bit key needs at most eight digits, so they and the terminator fit.
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(key));
  return text;
}

std::string Count(std::size_t n, std::string_view noun) {
  std::string text = std::to_string(n) + " ";
  text += noun;
  // Zero takes the plural too, "0 members"; the noun must be one that forms it with a plain "s".
  if (n != 1) text += "s";
  return text;
}

void Error(std::string_view about, std::string_view message) { Say("", about, message); }
void Warning(std::string_view about, std::string_view message) { Say("warning: ", about, message); }

}  // namespace zamp::zmp
