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

// The path of a directory entry found below `base` when the walk goes into
// it, else empty.
std::string ChildToWalk(const platform::FindRecord& rec, const std::string& base,
                        const DirectoryTree& walker) {
  if (!WalkInto(rec, walker)) return {};
  std::string child = base;
  child += rec.name;
  child += '\\';
  // A path that does not fit a path string could only be cut into the name
  // of another directory: such a directory is left out with all below it.
  if (child.size() > kMaxPath) return {};
  return child;
}

// Whether a name can be added to an expanded path as it stands: a name
// holding a path delimiter would be read as several names.
bool PlainName(std::string_view name) {
  return name.find('\\') == std::string_view::npos && name.find('/') == std::string_view::npos;
}

// Collects every directory below `base` (ending in "\\"), each listing
// looking its path up anew name by name.
void ScanByName(const std::string& base, DirectoryTree& walker, std::uint16_t& count) {
  platform::FindRecord rec;
  std::uint16_t rc = platform::FindFirst(base + "*.*", platform::kAttrDirectory, rec);
  for (; rc == platform::kDosOk; rc = platform::FindNext(rec)) {
    const std::string child = ChildToWalk(rec, base, walker);
    if (child.empty()) continue;
    ScanByName(child, walker, count);
    InsertPath(platform::ExpandPath(child), walker);
    ++count;
  }
}

// Collects every directory below `given` (the path as the caller spelled it,
// ending in "\\", whose length decides what fits), known as `dos` in its
// expanded form (cut to a path string, as the list keeps it) and as `host` on
// the host. Each directory is read once, and a child's host path is its
// parent's and its own name, so no path is looked up name by name again. A
// child whose name finds another of several differently cased spellings, or
// whose name is not plain, is looked up by its path as before.
void ScanHost(const std::string& given, const std::string& dos, const std::string& host,
              DirectoryTree& walker, std::uint16_t& count) {
  platform::FindRecord rec;
  std::uint16_t rc = platform::FindFirstInHost(host, "*.*", platform::kAttrDirectory, rec);
  const std::string host_prefix = host == "/" ? "" : host;
  for (; rc == platform::kDosOk; rc = platform::FindNext(rec)) {
    const std::string child = ChildToWalk(rec, given, walker);
    if (child.empty()) continue;
    if (!PlainName(rec.name)) {
      ScanByName(child, walker, count);
      InsertPath(platform::ExpandPath(child), walker);
      ++count;
      continue;
    }
    std::string child_dos = dos;
    child_dos += rec.name;
    child_dos += '\\';
    if (rec.host_name_wins) {
      ScanHost(child, child_dos, host_prefix + "/" + rec.host_name, walker, count);
    } else if (std::string child_host; platform::HostPathOf(child, child_host) == platform::kDosOk) {
      ScanHost(child, child_dos, child_host, walker, count);
    }
    InsertPath(child_dos, walker);
    ++count;
  }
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
  std::string host;
  if (const std::uint16_t rc = platform::HostPathOf(base, host); rc != platform::kDosOk) return;
  ScanHost(base, platform::ExpandPath(base), host, walker, count);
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
