// DeleteMembers through the rewrite, ExtractMember into the memory sink, and
// DecodeMember, the decode behind ExtractMember and the collection search.
#include <array>

#include "archive/rewrite.h"

namespace zamp::archive {

namespace {


// Walks the old file's members, copying all but the listed ones: each run
// of members between two doomed ones goes over in large blocks, headers and
// data as they stand.
Status CopyAllBut(Rewrite& rw, const MemberList& doomed) {
  WorkBuffer buffer(rw.memory.input, kBlockSize);
  HeaderReader reader(rw.old_file, buffer);
  const MemberEntry* next_doomed = doomed.first;
  std::uint64_t pos = Module().first_header;
  std::uint64_t run_from = pos;  // the first byte not yet copied or skipped
  for (;;) {
    MemberHeader h;
    const HeaderAt at = reader.Read(pos, h);
    if (at.result == HeaderRead::kEnd) break;
    if (at.result == HeaderRead::kFailed) return at.status;
    pos = at.next;
    if (next_doomed && h.name.view() == next_doomed->header.name.view()) {
      next_doomed = next_doomed->next;
      if (const Status s = CopyRange(rw.old_file, run_from, at.header_pos, rw.new_file, buffer); s != kOk) return s;
      reader.Forget();  // the copy went through the reader's buffer
      run_from = at.next;
    }
  }
  return CopyRange(rw.old_file, run_from, pos, rw.new_file, buffer);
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
  std::array<std::uint8_t, kBlockSize> small{};
  WorkBuffer buffer(small.data(), small.size());
  HeaderReader reader(m.file, buffer);
  std::uint64_t pos = m.first_header;
  for (;;) {
    MemberHeader h;
    const HeaderAt at = reader.Read(pos, h);
    if (at.result == HeaderRead::kEnd) break;
    if (at.result == HeaderRead::kFailed) {
      ArchiveStatus = at.status;
      ClearList(doomed);
      return;
    }
    pos = at.next;
    if (!MatchesMasks(h.name.view(), masks)) continue;
    MemberEntry* entry = NewMemberEntry(reader);
    if (!entry) {
      ArchiveStatus = kOutOfMemory;
      ClearList(doomed);
      return;
    }
    entry->header = h;
    entry->data_pos = at.data_pos;
    InsertListEntry(doomed, entry);
  }
  // The walk's block goes back before the rewrite asks for its memory.
  buffer.Shrink();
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

Status DecodeMember(CodecMemory& memory, const MemberHeader& header, BlockSource& packed, BlockSink& sink) {
  const std::uint32_t size = header.UnpackedSize();
  DecodeResult result;
  switch (header.MethodKind()) {
    case '0': result = CopyStored(memory, packed, size, sink); break;
    case '1': result = DecodeStream(memory, packed, size, sink); break;
    default: return kUnknownMethod;
  }
  if (result.status != kOk) return result.status;
  // A decoder that gave up on damaged data produced too little.
  if (result.crc != header.data_crc || result.produced != size) return kBadCrc;
  return kOk;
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
    ArchiveStatus = DecodeMember(memory, entry.header, packed, sink);
  }
  ReleaseCodecMemory(memory);
}

}  // namespace zamp::archive
