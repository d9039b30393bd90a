/*
 * Turns DOS name patterns into a linked list of masks and tests file names against it. AddMask and
 * MatchesMasks put their text through the same normalisation, so case and slash direction do not
 * affect a match. In pattern mode AddMask also rewrites "*" and empty parts as "?", which leaves
 * PatternMatches with single-character rules alone. Entries keep the order they were added in and
 * belong to the list until FreeMasks releases them.
 */
#include "archive/masks.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/files/dos_path.h"
#include "platform/run_time/memory.h"
#include "util/case_tables.h"
#include "util/heap_text.h"

namespace zamp::archive {
namespace {

constexpr std::size_t kNameWidth = 8;  // characters of a name pattern
constexpr std::size_t kExtWidth = 3;   // characters of an extension pattern

struct NameParts {
  std::string dir;
  std::string name;
  std::string ext;  // without its dot
};

// "/" as "\", upper case, split into directory, name and extension.
NameParts Normalise(std::string_view text) {
  std::string s(text);
  std::replace(s.begin(), s.end(), '/', '\\');
  const platform::SplitParts parts = platform::SplitPath(util::UpperText(s));
  NameParts out{parts.dir, parts.name, parts.ext};
  if (!out.ext.empty() && out.ext[0] == '.') out.ext.erase(0, 1);
  return out;
}

// A "*" turns its position and all after it, up to `width`, into "?".
std::string ExpandStar(std::string s, std::size_t width) {
  const std::size_t star = s.find('*');
  if (star != std::string::npos && star < width) s = s.substr(0, star) + std::string(width - star, '?');
  return s.substr(0, std::min(s.size(), width));
}

bool PatternMatches(std::string_view pattern, std::string_view part, std::size_t width) {
  if (pattern.size() < part.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = i < part.size() ? part[i] : '\0';  // padded with character 0
    if (pattern[i] != '?' && pattern[i] != c) return false;
  }
  return pattern.size() <= width;
}

}  // namespace

bool AddMask(std::string_view text, MaskList& list, bool pattern_mode) {
  const bool bare_dot = [&] {
    // "NAME." : the name part followed by a lone dot means "no extension".
    const platform::SplitParts raw = platform::SplitPath(text);
    // Tested on the raw text, since Normalise strips the dot and "README." would then look the
    // same as "README".
    return raw.ext == ".";
  }();
  NameParts parts = Normalise(text);
  if (pattern_mode) {
    if (parts.name.empty()) parts.name = std::string(kNameWidth, '?');
    if (parts.ext.empty() && !bare_dot) parts.ext = std::string(kExtWidth, '?');
    parts.name = ExpandStar(parts.name, kNameWidth);
    parts.ext = ExpandStar(parts.ext, kExtWidth);
  }
  void* block = platform::SoftAllocate(sizeof(MaskEntry));
  if (!block) return false;
  auto* entry = new (block) MaskEntry();
  entry->dir = util::HeapCopy(parts.dir);
  if (!entry->dir) {
    entry->~MaskEntry();
    platform::SoftRelease(block, sizeof(MaskEntry));
    return false;
  }
  entry->name = parts.name;
  entry->ext = std::string_view(parts.ext).substr(0, std::min(parts.ext.size(), kExtWidth));
  // Linked in only now that the directory copy has succeeded, so a failed call leaves the list as
  // it was.
  if (list.last) {
    list.last->next = entry;
  } else {
    list.first = entry;
  }
  list.last = entry;
  return true;
}

std::string_view MaskDir(const MaskEntry& entry) {
  if (!entry.dir) return {};
  return {reinterpret_cast<const char*>(entry.dir + 1), entry.dir[0]};
}

bool MatchesMasks(std::string_view name, const MaskList& list) {
  if (!list.first) return true;
  const NameParts parts = Normalise(name);
  for (const MaskEntry* e = list.first; e; e = e->next) {
    const std::string_view dir = MaskDir(*e);
    // A mask without a directory applies in any directory; one with a directory needs the
    // identical text, as wildcards have no effect there.
    if (!dir.empty() && dir != parts.dir) continue;
    if (PatternMatches(e->name.view(), parts.name, kNameWidth) && PatternMatches(e->ext.view(), parts.ext, kExtWidth)) {
      return true;
    }
  }
  return false;
}

void FreeMasks(MaskList& list) {
  for (MaskEntry* e = list.first; e;) {
    MaskEntry* next = e->next;
    util::HeapFree(e->dir);
    e->~MaskEntry();
    platform::SoftRelease(e, sizeof(MaskEntry));
    e = next;
  }
  list.first = list.last = nullptr;
}

}  // namespace zamp::archive
