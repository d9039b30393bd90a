#include "util/dir_tree.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files/dos_files.h"
#include "util/file_checks.h"
#include "util/paths.h"
#include "util/short_string.h"

namespace zamp::util {
namespace {

// The slot bytes of a path: length byte, the characters, zeros after them.
void InsertPath(std::string_view path, DirectoryTree& walker) {
  std::uint8_t slot[kTreeSlotSize] = {};
  const std::size_t n = std::min<std::size_t>(path.size(), kTreeSlotSize - 1);
  slot[0] = static_cast<std::uint8_t>(n);
  std::memcpy(slot + 1, path.data(), n);
  ListInsert(slot, 0, walker.list);
}

std::string SlotText(const ItemNode& node) {
  return std::string(reinterpret_cast<const char*>(node.Data + 1), node.Data[0]);
}

// Whether the walk goes into a directory entry.
bool WalkInto(const platform::FoundEntry& entry, const DirectoryTree& walker) {
  if ((entry.attr & platform::kAttrDirectory) == 0) return false;
  if (entry.name.empty() || entry.name[0] == '.') return false;
  if (entry.name.find("$$FM$$") != std::string::npos) return false;
  if (entry.host_symlink || entry.host_system_tree) return false;
  return !walker.has_device || entry.host_device == walker.device;
}

// Whether a name can be added to an expanded path as it stands: a name
// holding a path delimiter would be read as several names.
bool PlainName(std::string_view name) {
  return name.find('\\') == std::string_view::npos && name.find('/') == std::string_view::npos;
}

// Notes `dos` as a directory holding a match when it comes before the one
// noted so far (the walk hands directories out in byte order of their paths).
void NoteMatch(const std::string& dos, DirectoryTree& walker) {
  if (walker.first_match.empty() || dos < walker.first_match) walker.first_match = dos;
}

// Collects every directory below the directory whose expanded path is `dos`
// (ending in "\\") and whose host path is `host`. Each directory is read
// once; a child's host path is its parent's and its own host name, so no path
// is looked up name by name again (the listing reports the host name that the
// lookup of the DOS name resolves to). Children go in the order of their paths
// (name and "\\"), so each insert into the sorted list lands near the one
// before it. A child whose name is not plain is looked up by its path.
void ScanHost(const std::string& dos, const std::string& host, DirectoryTree& walker,
              std::uint16_t& count) {
  std::vector<platform::FoundEntry> entries;
  if (platform::ListHostDirectory(host, entries) != platform::kDosOk) return;
  bool look = !walker.look_for.empty() && dos.size() + walker.look_for.size() <= kMaxPath;
  std::vector<const platform::FoundEntry*> children;
  for (const platform::FoundEntry& entry : entries) {
    if (look && platform::WildcardMatches(walker.look_for, entry.name)) {
      NoteMatch(dos, walker);
      look = false;
    }
    // A path that does not fit a path string could only be cut into the name
    // of another directory: such a directory is left out with all below it.
    if (WalkInto(entry, walker) && dos.size() + entry.name.size() + 1 <= kMaxPath) {
      children.push_back(&entry);
    }
  }
  std::sort(children.begin(), children.end(),
            [](const platform::FoundEntry* a, const platform::FoundEntry* b) {
              return (a->name + '\\') < (b->name + '\\');
            });
  const std::string host_prefix = host == "/" ? "" : host;
  for (const platform::FoundEntry* child : children) {
    std::string child_dos = dos;
    child_dos += child->name;
    child_dos += '\\';
    if (PlainName(child->name)) {
      ScanHost(child_dos, host_prefix + "/" + child->host_name, walker, count);
    } else if (std::string child_host;
               platform::HostPathOf(child_dos, child_host) == platform::kDosOk) {
      ScanHost(platform::ExpandPath(child_dos), child_host, walker, count);
    }
    InsertPath(child_dos, walker);
    ++count;
  }
}

}  // namespace

void TreeReset(DirectoryTree& walker) {
  if (walker.active != 0 || walker.list.Count != 0) ListClear(walker.list);
  walker.active = 0;
  walker.first_match.clear();
  walker.current = platform::ExpandPath("\\.");
  ListInit(walker.list, kTreeSlotSize, kKeyString);
}

void TreeScan(std::string_view dir, DirectoryTree& walker, std::uint16_t& count) {
  const std::string base = EnsureBackslash(dir);
  if (count == 0) {
    InsertPath(platform::ExpandPath(base), walker);
    count = 1;
    walker.has_device = platform::DeviceOf(base, walker.device) == platform::kDosOk;
  }
  std::string host;
  if (const std::uint16_t rc = platform::HostPathOf(base, host); rc != platform::kDosOk) return;
  ScanHost(platform::ExpandPath(base), host, walker, count);
}

void TreeFirst(DirectoryTree& walker) {
  if (!IsDirectory(walker.current)) walker.current.assign(1, '\\');
  std::uint16_t count = 0;
  TreeScan(walker.current, walker, count);
  if (walker.list.Count > 0) {
    walker.current = SlotText(*walker.list.Head);
    walker.list.Cursor = walker.list.Head->Next;
    walker.active = walker.list.Count;
  } else {
    walker.current = platform::ExpandPath("\\.");
  }
}

void TreeNext(DirectoryTree& walker) {
  if (walker.active != 0 && walker.list.Cursor != nullptr) {
    walker.current = EnsureBackslash(platform::ExpandPath(SlotText(*walker.list.Cursor)));
    walker.list.Cursor = walker.list.Cursor->Next;
  } else {
    walker.current.clear();
  }
}

}  // namespace zamp::util
