#pragma once
// The crash-safe rewrite behind AddFiles and DeleteMembers.
//
// The archive keeps its name throughout. The first temporary name (.)1()
// becomes a second link to the old archive, which is read through it; the
// new archive is written under the second temporary name (.)2(), ends with
// its final trailer (SetNextTrailer's, else the old archive's) after its
// EndMarker, is flushed to disk and is then renamed over the archive in one
// step; last the first temporary name goes. A process killed at any instant
// leaves the archive wholly old or wholly new, its count included; the
// temporary files it left are removed by the next rewrite of that archive
// and by RemoveRewriteLeftovers. Once the rename is done the operation has
// succeeded: a failure after it (a directory flush, the erase of the first
// temporary name) is not reported.
//
// The flushes (fsync) this needs, and why. None of them is needed against a
// killed process, which cannot lose what it wrote to the kernel; they hold
// the same promise against a system crash or a power cut:
// - the new file, before its rename: otherwise the archive's name could come
//   back after a crash on a file whose data never reached the disk;
// - the directory, after the rename (RenameReplacing does it; for a new
//   archive FlushDirectoryOf): the swap reaches the disk before the run
//   reports the add done and goes on to the next snippet;
// - a copy made where the file system has no hard links (LinkFile flushes
//   it), so that the old archive's second name holds all of it.
// No more: the second name itself (the link) is not flushed, as a crash that
// loses it loses only a name for reading the old contents, which the
// archive's own name still has. Erasing the first temporary name, and
// erasing an archive whose only member
// goes (update), need none: a crash that undoes them leaves a leftover that
// the next run removes, or the archive as it was.
//
// The archive is not rewritten when its member list does not account for
// the whole file (layout.h): whatever hides outside the list would be lost.
//
// An archive made by CreateArchive has no old file: its new file is already
// open under the second temporary name and takes the archive's name (which
// must still be free) only when it is complete.
#include <array>
#include <cstddef>
#include <optional>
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
  // The trailer the new file ends with (SetNextTrailer's), when not the old one's.
  std::optional<ArchiveTrailer> trailer;
  CodecMemory memory;
  // The files the rewrite reads and writes (the archive, its old and new
  // contents), which a mask never adds, however it names them.
  std::array<platform::FileIdentity, 3> own{};
  std::size_t own_count = 0;
  // Set by the caller before BeginRewrite: the list the old archive's
  // members go into while its headers are checked, so that they are walked
  // once; `old_listed` tells whether they all went in (the list is the
  // caller's to clear, whatever the outcome).
  MemberList* old_members = nullptr;
  bool old_listed = false;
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
