#pragma once
// The crash-safe rewrite behind AddFiles and DeleteMembers.
//
// The archive keeps its name throughout. The first temporary name (.)1()
// becomes a second link to the old archive, which is read through it; the
// new archive is written under the second temporary name (.)2(), gets the
// old archive's trailer after its EndMarker, is flushed to disk and is then
// renamed over the archive in one step; last the first temporary name goes.
// A process killed at any instant leaves the archive wholly old or wholly
// new; whatever temporary files it left are erased by the next rewrite.
//
// Two flushes to disk per rewrite, each needed, and no more:
// - the new file's data before the rename: without it a crash soon after
//   could leave the archive's name on a file whose blocks never reached the
//   disk (file systems may write the rename first);
// - the folder after the rename (after the first naming of a new archive):
//   the swap is then on disk before the caller goes on (erases the member's
//   source file, reports the snippet added), so what the program has done
//   and said survives a crash.
// The second link (.)1() is not flushed: a crash that loses it loses only a
// name for reading the old contents, which the archive's own name still has.
//
// An archive made by CreateArchive has no old file: its new file is already
// open under the second temporary name and takes the archive's name (which
// must still be free) only when it is complete.
#include <array>
#include <cstddef>
#include <string>

#include "archive/archive_module.h"
#include "platform/files/file_identity.h"

namespace zamp::archive {

struct Rewrite {
  platform::FileHandle old_file = platform::kNoHandle;  // read side (none for a new archive)
  platform::FileHandle new_file = platform::kNoHandle;  // write side
  std::string old_name;  // first temporary name
  std::string new_name;  // second temporary name
  bool fresh = false;    // the archive is new: no old file
  CodecMemory memory;
  // The files the rewrite reads and writes (the archive, its old and new
  // contents), which a mask never adds, however it names them.
  std::array<platform::FileIdentity, 3> own{};
  std::size_t own_count = 0;
};

// Closes the archive and sets up both sides. On failure ArchiveStatus holds
// the reason, everything is undone and the result is false.
bool BeginRewrite(Rewrite& rw);
// Ends the new file, swaps it in and removes the old name; ArchiveStatus is
// the result.
void FinishRewrite(Rewrite& rw);
// Drops the new file, leaving the archive as it was; ArchiveStatus := status.
void AbortRewrite(Rewrite& rw, Status status);

// True when `path` names one of the rewrite's temporary files.
bool IsRewriteTempFile(const Rewrite& rw, std::string_view path);
// True when a file `found` by a search of the host directory `host_dir`
// is the archive being rewritten or one of its temporary files, by any
// name or link.
bool IsRewriteOwnFile(const Rewrite& rw, std::string_view host_dir, const platform::FoundEntry& found);

}  // namespace zamp::archive
