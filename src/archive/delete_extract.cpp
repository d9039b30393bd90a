// DeleteMembers through the rewrite, and ExtractMember into the memory sink.
#include "archive/rewrite.h"

namespace zamp::archive {

namespace {

constexpr Status kFileNotOpen = 103;

// Walks the old file's members, copying all but the listed ones.
Status CopyAllBut(Rewrite& rw, const MemberList& doomed) {
  const MemberEntry* next_doomed = doomed.first;
  std::uint64_t pos = Module().first_header;
  for (;;) {
    MemberHeader h;
    const HeaderAt at = ReadHeaderAt(rw.old_file, pos, h);
    if (at.result == HeaderRead::kEnd) return kOk;
    if (at.result == HeaderRead::kFailed) return at.status;
    pos = at.next;
    if (next_doomed && h.name.view() == next_doomed->header.name.view()) {
      next_doomed = next_doomed->next;
      continue;
    }
    if (const Status s = WriteHeader(rw.new_file, h); s != kOk) return s;
    if (const Status s = CopyBytes(rw.old_file, rw.new_file, h.PackedSize(), rw.memory.input); s != kOk) return s;
  }
}

class SinkAdapter : public BlockSink {
 public:
  explicit SinkAdapter(MemorySink sink) : sink_(sink) {}
  Status Write(const std::uint8_t* block, std::size_t size) override {
    if (sink_) sink_(block, size);
    return kOk;
  }

 private:
  MemorySink sink_;
};

}  // namespace

void DeleteMembers(const MaskList& masks) {
  ArchiveStatus = kOk;
  ArchiveModule& m = Module();
  if (m.file == platform::kNoHandle) {
    ArchiveStatus = kFileNotOpen;
    return;
  }
  if (m.new_archive) return;  // nothing written yet, nothing to delete
  // The matching members, in file order, before anything is touched.
  MemberList doomed;
  std::uint64_t pos = m.first_header;
  for (;;) {
    MemberHeader h;
    const HeaderAt at = ReadHeaderAt(m.file, pos, h);
    if (at.result == HeaderRead::kEnd) break;
    if (at.result == HeaderRead::kFailed) {
      ArchiveStatus = at.status;
      ClearList(doomed);
      return;
    }
    pos = at.next;
    if (!MatchesMasks(h.name.view(), masks)) continue;
    MemberEntry* entry = NewMemberEntry();
    if (!entry) {
      ArchiveStatus = kOutOfMemory;
      ClearList(doomed);
      return;
    }
    entry->header = h;
    entry->data_pos = at.data_pos;
    InsertListEntry(doomed, entry);
  }
  Rewrite rw;
  if (BeginRewrite(rw)) {
    const Status s = CopyAllBut(rw, doomed);
    if (s != kOk) {
      AbortRewrite(rw, s);
    } else {
      FinishRewrite(rw);
    }
  }
  ClearList(doomed);
}

void ExtractMember(const MemberEntry& entry) {
  ArchiveStatus = kOk;
  ArchiveModule& m = Module();
  if (m.file == platform::kNoHandle) {
    ArchiveStatus = kFileNotOpen;
    return;
  }
  CodecMemory memory;
  if (!AllocateCodecMemory(memory, false)) {
    ArchiveStatus = kOutOfMemory;
    return;
  }
  std::uint32_t where = 0;
  ArchiveStatus = platform::SeekFile(m.file, entry.data_pos, platform::SeekOrigin::kStart, where);
  if (ArchiveStatus == kOk) {
    FileSource packed(m.file);
    SinkAdapter sink(m.sink);
    const std::uint32_t size = entry.header.UnpackedSize();
    DecodeResult result;
    switch (entry.header.MethodKind()) {
      case '0': result = CopyStored(memory, packed, size, sink); break;
      case '1': result = DecodeStream(memory, packed, size, sink); break;
      default: result.status = kUnknownMethod; break;
    }
    ArchiveStatus = result.status;
    // A decoder that gave up on damaged data produced too little.
    if (ArchiveStatus == kOk && (result.crc != entry.header.data_crc || result.produced != size)) {
      ArchiveStatus = kBadCrc;
    }
  }
  ReleaseCodecMemory(memory);
}

}  // namespace zamp::archive
