#include "util/dir_tree.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_files.h"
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

// Whether the walk goes into a directory entry found below `dir`.
bool WalkInto(const platform::FoundEntry& entry, const DirectoryTree& walker) {
  if ((entry.attr & platform::kAttrDirectory) == 0) return false;
  if (entry.name.empty() || entry.name[0] == '.') return false;
  if (entry.name.find("$$FM$$") != std::string::npos) return false;
  if (entry.host_symlink || entry.host_system_tree) return false;
  return !walker.has_device || entry.host_device == walker.device;
}

}  // namespace

void TreeReset(DirectoryTree& walker) {
  if (walker.active != 0 || walker.list.Count != 0) ListClear(walker.list);
  walker.active = 0;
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
  platform::FindRecord rec;
  std::string pattern = base;
  pattern += "*.*";
  std::uint16_t rc = platform::FindFirst(pattern, platform::kAttrDirectory, rec);
  for (; rc == platform::kDosOk; rc = platform::FindNext(rec)) {
    if (!WalkInto(rec, walker)) continue;
    // A path that does not fit a path string could only be cut into the name
    // of another directory: such a directory is left out with all below it.
    std::string child = base;
    child += rec.name;
    child += '\\';
    if (child.size() > kMaxPath) continue;
    TreeScan(child, walker, count);
    InsertPath(platform::ExpandPath(child), walker);
    ++count;
  }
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
