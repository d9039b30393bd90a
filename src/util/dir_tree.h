#pragma once
// DirectoryTree: a walk over every directory of the current drive, used when
// a file is nowhere else to be found.
//
// The walk collects the directories first (TreeFirst), sorted in ascending
// byte order of their full paths, each with its trailing "\", the root first;
// then hands them out one by one (TreeNext). Memory: one 80-byte slot and a
// list node per directory; when memory runs short, directories are left out.
//
// On the host the root is the whole machine, so the walk stays on the file
// system it starts on (crosses no mount point), leaves out the kernel's /proc,
// /sys, /dev and /run, and does not follow symbolic links to directories (no
// loops). Directories whose names start with "." or contain "$$FM$$" are
// skipped, and so are directories whose path would not fit in 79 characters.
// Each directory is read once: the entries that lead further and the
// entries that match `look_for` come from the same listing.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/item_list.h"

namespace zamp::util {

inline constexpr std::uint16_t kTreeSlotSize = 80;  // bytes: a path short string of 79

struct DirectoryTree {
  ItemList list;           // the collected directories, kTreeSlotSize-byte short strings
  std::string current;     // the directory handed out last, with "\"; empty at the end
  std::uint16_t active = 0;  // the number collected while a walk is in progress, else 0
  // The file system the walk stays on (set when a scan starts).
  bool has_device = false;
  std::uint64_t device = 0;
  // A name or mask without a directory part to look for while the scan reads
  // each directory (empty: nothing is looked for), and the first collected
  // directory, in the walk's order, holding an entry that matches it, as the
  // search with every attribute finds entries (empty when none does). Only
  // directories whose path and the name fit in 79 characters count.
  std::string look_for;
  std::string first_match;
};

// Ends any walk in progress (its list is freed), forgets the first match and
// sets the current directory to the root of the current drive.
void TreeReset(DirectoryTree& walker);
// Collects `dir` (on the first call, count 0) and every directory below it
// into the walker's list; count grows by one per directory found.
void TreeScan(std::string_view dir, DirectoryTree& walker, std::uint16_t& count);
// Starts the walk from the current directory ("\" when that is not a
// directory): the first collected directory becomes current.
void TreeFirst(DirectoryTree& walker);
// The next collected directory becomes current; empty after the last one.
void TreeNext(DirectoryTree& walker);

}  // namespace zamp::util
