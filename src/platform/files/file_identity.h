#pragma once
// Which host file a name or an open file is: its device and inode, after
// following symbolic links. Two DOS names that reach the same file (a second
// link, another spelling, a path through a linked directory) have the same
// identity, which compares what names cannot.
#include <cstdint>
#include <string_view>

#include "platform/files/dos_files.h"

namespace zamp::platform {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a DOS name reaches. Status 0, or the DOS error of
// the lookup (2 or 3 when it is not there).
std::uint16_t FileIdentityOf(std::string_view dos_name, FileIdentity& identity);
// The identity of a file this layer opened; 6 for a handle it did not open.
std::uint16_t FileIdentityOf(FileHandle handle, FileIdentity& identity);
// The identity of the file `found` by a directory search in the host
// directory `host_dir` (HostPathOf of the search's directory): its name is
// taken as it is on disk, so a search over a large directory costs no
// lookup per entry.
std::uint16_t FileIdentityOf(std::string_view host_dir, const FoundEntry& found, FileIdentity& identity);

}  // namespace zamp::platform
