#pragma once
// Directory search: find-first and find-next with DOS wildcards and an
// attribute mask.
//
// The pattern's last name is a DOS wildcard pattern compared
// case-insensitively: "?" is one character (or none at the end of a name or
// extension), "*" the rest of the name or of the extension, "*.*" every name,
// a pattern without "." only names without extension. Names are compared as
// the DOS names they stand for (trailing dots dropped: the host name "name."
// is NAME), and of several host names with one DOS name (a.txt, A.TXT) only
// the one that the lookup of that name resolves to is reported. Normal,
// read-only and archive files are always found; hidden files (names starting
// with ".") only when the mask has kAttrHidden, directories only with
// kAttrDirectory. "." and ".." are never reported. Entries come in byte
// order of their host names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zamp::platform {

// The attribute bits of a directory entry.
inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrVolumeLabel = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;
inline constexpr std::uint8_t kAttrAnyFile = 0x3F;

// One directory entry as the search reports it.
struct FoundEntry {
  std::uint8_t attr = 0;
  std::uint32_t time = 0;       // modification time, packed DOS date and time
  std::uint32_t size = 0;       // bytes, limited to 4,294,967,295
  std::string name;             // the DOS name (a to z upper-cased, no trailing dots)
  std::string host_name;        // the name as it is on disk

  // Host facts the directory-tree walk needs to stay on one file system
  // and out of loops.
  bool host_symlink = false;    // the entry is a symbolic link (followed for attr/size/time)
  std::uint64_t host_device = 0;  // device of the entry (after following a link)
  bool host_system_tree = false;  // the host's /proc, /sys, /dev or /run
};

// The entry found last, and the state of the search.
struct FindRecord : FoundEntry {
  std::vector<FoundEntry> pending;  // the matching entries not yet reported
  std::size_t next = 0;             // index of the next one in `pending`
};

// Starts a search for `spec` (directory part and a wildcard pattern; relative
// to the current directory). Status 0 with the first entry in `record`, 2 when
// nothing matches, 3 when the directory does not exist, 5 when it cannot be read.
std::uint16_t FindFirst(std::string_view spec, std::uint8_t attr_mask, FindRecord& record);
// The same search in a host directory already looked up (an absolute host
// path, "/" for the host root), for the tree walk: `pattern` is the wildcard
// pattern alone. Status 0, 2, 3 or 5 as for FindFirst.
std::uint16_t FindFirstInHost(const std::string& host_dir, std::string_view pattern,
                              std::uint8_t attr_mask, FindRecord& record);
// Every entry of a host directory (every attribute, each DOS name once, in no
// particular order) for the tree walk, which reads each directory once and
// needs neither time stamps nor sizes: those are left 0 and the read-only bit
// clear. Status 0, 3 or 5 as for FindFirst (an empty directory is 0).
std::uint16_t ListHostDirectory(const std::string& host_dir, std::vector<FoundEntry>& entries);
// The next entry of the search. Status 0, or 18 when there is none.
std::uint16_t FindNext(FindRecord& record);

// The DOS wildcard match of one name against one pattern, as the search uses it.
bool WildcardMatches(std::string_view pattern, std::string_view name);

// The device of the directory or file named, for the tree walk's "one file
// system" rule. Status 0, 2 or 3.
std::uint16_t DeviceOf(std::string_view dos_path, std::uint64_t& device);

}  // namespace zamp::platform
