#include "archive/header_reader.h"

#include <algorithm>
#include <array>

#include "archive/archive_module.h"
#include "archive/le_bytes.h"
#include "archive/member_list.h"
#include "archive/trailer.h"
#include "platform/run_time/memory.h"

namespace zamp::archive {

namespace L = header_layout;

namespace {

}  // namespace

WorkBuffer::WorkBuffer(std::uint8_t* fallback, std::size_t fallback_size)
    : fallback_(fallback), fallback_size_(fallback_size) {
  large_ = static_cast<std::uint8_t*>(platform::SoftAllocate(kLargeSize));
}

void WorkBuffer::Shrink() {
  platform::SoftRelease(large_, kLargeSize);
  large_ = nullptr;
}

bool HeaderReader::GiveBackLargeBlock() {
  if (!buffer_.IsLarge()) return false;
  buffer_.Shrink();
  Forget();
  return true;
}

Status HeaderReader::Fetch(std::uint32_t pos, std::size_t want, const std::uint8_t*& bytes, std::size_t& got) {
  if (valid_ && pos >= base_ && pos - base_ <= length_) {
    const std::size_t offset = pos - base_;
    const std::size_t held = length_ - offset;
    if (held >= want || ends_file_) {
      bytes = buffer_.data() + offset;
      got = std::min(held, want);
      return kOk;
    }
  }
  Forget();
  std::uint32_t where = 0;
  Status s = platform::SeekFile(file_, pos, platform::SeekOrigin::kStart, where);
  if (s != kOk) return s;
  const auto size = static_cast<std::uint32_t>(buffer_.size());
  std::uint32_t done = 0;
  s = platform::ReadFile(file_, buffer_.data(), size, done);
  if (s != kOk) return s;
  valid_ = true;
  base_ = pos;
  length_ = done;
  ends_file_ = done < size;  // a read stops short only at the end of the file
  bytes = buffer_.data();
  got = std::min<std::size_t>(done, want);
  return kOk;
}

HeaderAt HeaderReader::Read(std::uint64_t pos, MemberHeader& header) {
  // A position past 4 GB (sizes from a damaged header) lies past any file's end.
  if (pos > 0xFFFFFFFFu) {
    header = MemberHeader{};
    HeaderAt at;
    at.header_pos = 0;
    at.result = HeaderRead::kEnd;
    return at;
  }
  const std::uint8_t* bytes = nullptr;
  std::size_t got = 0;
  const Status s = Fetch(static_cast<std::uint32_t>(pos), kLongestHeader, bytes, got);
  if (s != kOk) {
    header = MemberHeader{};
    HeaderAt at;
    at.header_pos = static_cast<std::uint32_t>(pos);
    at.status = s;
    return at;
  }
  return ParseHeader(bytes, got, static_cast<std::uint32_t>(pos), header);
}

HeaderAt ParseHeader(const std::uint8_t* bytes, std::size_t got, std::uint32_t pos, MemberHeader& header) {
  HeaderAt at;
  header = MemberHeader{};
  at.header_pos = pos;
  // Nothing left (no EndMarker before the file's end) or the EndMarker.
  if (got == 0 || bytes[L::kHeaderSize] == kEndMarker) {
    at.result = HeaderRead::kEnd;
    return at;
  }
  // A header cut off by the end of the file is damaged, not the end: the
  // 8-bit checksum alone would let one in 256 of them pass. (Only the
  // EndMarker with its trailer is shorter than a header's fixed part.)
  const std::size_t n = got >= L::kReadSize ? bytes[L::kNameLength] : 0;
  std::copy(bytes, bytes + std::min(got, L::kFixedSize), header.fixed.begin());
  // A name longer than the record's slot is no header this format can hold.
  if (got < L::kReadSize || bytes[L::kMethod] != '-' || bytes[L::kMethodEnd] != '-' || n > L::kNameCapacity ||
      got < L::kReadSize + n + 2) {
    at.status = kBadFormat;
    return at;
  }
  std::array<std::uint8_t, MemberNameText::kRawSize> name_raw{};
  name_raw[0] = static_cast<std::uint8_t>(n);
  std::copy(bytes + L::kName, bytes + L::kName + n, name_raw.begin() + 1);
  header.name = MemberNameText::FromRaw(name_raw.data());
  header.data_crc = Get16(bytes + L::kName + n);
  at.data_pos = static_cast<std::uint32_t>(pos + L::kReadSize + n + 2);
  at.next = std::uint64_t{pos} + L::kReadSize + n + 2 + header.PackedSize();
  if (header.ComputeSum() != header.HeaderSum()) {
    at.status = kBadFormat;
    return at;
  }
  at.result = HeaderRead::kHeader;
  return at;
}

MemberEntry* NewMemberEntry(HeaderReader& reader) {
  MemberEntry* entry = NewMemberEntry();
  if (!entry && reader.GiveBackLargeBlock()) entry = NewMemberEntry();
  return entry;
}

Status CopyRange(platform::FileHandle from_file, std::uint64_t from, std::uint64_t to, platform::FileHandle to_file,
                 const WorkBuffer& buffer) {
  if (to <= from) return kOk;
  std::uint32_t where = 0;
  if (const Status s = platform::SeekFile(from_file, static_cast<std::int64_t>(from), platform::SeekOrigin::kStart, where);
      s != kOk) {
    return s;
  }
  // Within the kernel where the file systems can; else, or for what they
  // left, through the work buffer.
  std::uint64_t done = 0;
  const Status copied = platform::CopyFileBytes(from_file, to_file, to - from, done);
  if (copied == kOk) return done == to - from ? kOk : kShortRead;
  if (copied != platform::kDosInvalidFunction) return copied;
  for (std::uint64_t left = to - from - done; left > 0;) {
    const std::size_t n = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
    if (const Status s = ReadExactly(from_file, buffer.data(), n); s != kOk) return s;
    if (const Status s = WriteAll(to_file, buffer.data(), n); s != kOk) return s;
    left -= n;
  }
  return kOk;
}

}  // namespace zamp::archive
