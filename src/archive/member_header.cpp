/*
 * Reads, changes, checksums and writes a member header whose numbers and texts stay as raw disk
 * bytes in `fixed`, with the name and DataCrc held beside them. Getters decode and setters encode
 * at the header_layout offsets. No setter refreshes HeaderSum, and HeaderSize is not derived from
 * the name, so a writer sets the size and the fields first, then calls UpdateSum, then Serialize.
 */
#include "archive/member_header.h"

#include <algorithm>

#include "archive/le_bytes.h"

namespace zamp::archive {

namespace L = header_layout;

namespace {

// The sum of `n` bytes, in four independent sums: every archive walk checks
// every header's sum, so this is the walk's innermost loop.
unsigned SumOfBytes(const std::uint8_t* p, std::size_t n) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  std::size_t i = 0;
  // With n = 7, one round takes bytes 0 to 3 and the loop below adds bytes 4 to 6 to `a`.
  for (; i + 4 <= n; i += 4) {
    a += p[i];
    b += p[i + 1];
    c += p[i + 2];
    d += p[i + 3];
  }
  for (; i < n; ++i) a += p[i];
  return a + b + c + d;
}

}  // namespace

std::uint8_t MemberHeader::ByteAt(std::size_t i) const {
  if (i < L::kFixedSize) return fixed[i];
  // Offset 186 gives j = 0, the name's length byte; its first character is at offset 187.
  const std::size_t j = i - L::kFixedSize;
  return j < MemberNameText::kRawSize ? name.raw()[j] : 0;
}

std::uint32_t MemberHeader::PackedSize() const { return Get32(&fixed[L::kPackedSize]); }
std::uint32_t MemberHeader::UnpackedSize() const { return Get32(&fixed[L::kUnpackedSize]); }
std::uint16_t MemberHeader::FileTime() const { return Get16(&fixed[L::kFileTime]); }
std::uint16_t MemberHeader::FileDate() const { return Get16(&fixed[L::kFileDate]); }
std::uint16_t MemberHeader::Attributes() const { return Get16(&fixed[L::kAttributes]); }
std::uint32_t MemberHeader::Key() const { return Get32(&fixed[L::kKey]); }
CategoryText MemberHeader::CategoryFile() const { return CategoryText::FromRaw(&fixed[L::kCategoryFile]); }
SubjectText MemberHeader::Subject() const { return SubjectText::FromRaw(&fixed[L::kSubject]); }
FromText MemberHeader::From() const { return FromText::FromRaw(&fixed[L::kFrom]); }
ExtraText MemberHeader::Extra() const { return ExtraText::FromRaw(&fixed[L::kExtraText]); }

void MemberHeader::SetMethod(std::string_view method) {
  for (std::size_t i = 0; i < 5; ++i) {
    // A shorter method is padded with spaces and a longer one cut, so all five bytes are
    // rewritten.
    fixed[L::kMethod + i] = static_cast<std::uint8_t>(i < method.size() ? method[i] : ' ');
  }
}
void MemberHeader::SetPackedSize(std::uint32_t v) { Put32(&fixed[L::kPackedSize], v); }
void MemberHeader::SetUnpackedSize(std::uint32_t v) { Put32(&fixed[L::kUnpackedSize], v); }
void MemberHeader::SetFileTime(std::uint16_t v) { Put16(&fixed[L::kFileTime], v); }
void MemberHeader::SetFileDate(std::uint16_t v) { Put16(&fixed[L::kFileDate], v); }
void MemberHeader::SetAttributes(std::uint16_t v) { Put16(&fixed[L::kAttributes], v); }
void MemberHeader::SetKey(std::uint32_t v) { Put32(&fixed[L::kKey], v); }
void MemberHeader::SetCategoryFile(const CategoryText& v) { v.CopyRawTo(&fixed[L::kCategoryFile]); }
void MemberHeader::SetSubject(const SubjectText& v) { v.CopyRawTo(&fixed[L::kSubject]); }
void MemberHeader::SetFrom(const FromText& v) { v.CopyRawTo(&fixed[L::kFrom]); }
void MemberHeader::SetExtra(const ExtraText& v) { v.CopyRawTo(&fixed[L::kExtraText]); }

std::uint8_t MemberHeader::ComputeSum() const {
  // DataCrc lies outside the record bytes summed below, so its two halves go in here: E7E7h adds
  // 231 + 231 = 462.
  unsigned sum = (data_crc & 0xFFu) + (data_crc >> 8);
  // ByteAt(2) .. ByteAt(HeaderSize - 1), taken as two plain runs: the fixed
  // part, then the name slot from its length byte on (bytes past the slot
  // count as 0; a HeaderSize byte never reaches them).
  const std::size_t end = HeaderSize();
  // Without the guard, a HeaderSize of 0 or 1 would make the unsigned subtraction wrap to a huge
  // length.
  if (end > 2) sum += SumOfBytes(fixed.data() + 2, std::min(end, L::kFixedSize) - 2);
  // For HeaderSize 195 this run is 195 - 186 = 9 bytes: the length byte and eight characters. The
  // stored size decides, not name.size().
  if (end > L::kFixedSize) sum += SumOfBytes(name.raw().data(), std::min(end - L::kFixedSize, MemberNameText::kRawSize));
  return static_cast<std::uint8_t>(sum);
}

void MemberHeader::Serialize(std::uint8_t* out) const {
  std::copy(fixed.begin(), fixed.end(), out);
  const std::size_t n = name.size();
  out[L::kNameLength] = static_cast<std::uint8_t>(n);
  // Starts at raw byte 1 because the length byte has just been written.
  std::copy(name.raw().begin() + 1, name.raw().begin() + 1 + static_cast<std::ptrdiff_t>(n), out + L::kName);
  // DataCrc directly follows the used part of the name: with n = 8 it sits at 195 and the header
  // ends at 197, which is DiskSize().
  Put16(out + L::kName + n, data_crc);
}

std::ostream& operator<<(std::ostream& os, const MemberHeader& h) {
  return os << "{" << h.name << " " << util::Printable(h.Method()) << " packed " << h.PackedSize()
            << " unpacked " << h.UnpackedSize() << " key " << h.Key() << " crc " << h.data_crc << "}";
}

}  // namespace zamp::archive
