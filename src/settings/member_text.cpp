#include "settings/member_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "archive/archive.h"
#include "platform/run_time/memory.h"
#include "platform/screen/video.h"
#include "settings/archive_errors.h"
#include "settings/colour_sets.h"

namespace zamp::settings {
namespace {

// The text view the member loader describes (never shown by this program).
constexpr std::uint8_t kViewLeft = 2;
constexpr std::uint8_t kViewTop = 8;
constexpr std::uint8_t kViewByteSetting = 8;
constexpr std::uint16_t kViewWordSetting = 0;
constexpr std::int16_t kViewLimit = 32767;

[[noreturn]] void OutOfMemory() { Fatal(ArchiveFatalText(archive::kOutOfMemory)); }

// Makes the block at least `needed` bytes, keeping its contents; false when
// the memory cannot be had (the block then stays as it was).
bool GrowMemberBuffer(std::size_t needed) {
  // Lengths of a text buffer are 32-bit.
  if (needed > UINT32_MAX) return false;
  const std::size_t size = std::clamp<std::size_t>(MemberBufferSize * 2, needed, UINT32_MAX);
  auto* bigger = static_cast<std::uint8_t*>(platform::SoftAllocate(size));
  if (bigger == nullptr) return false;
  std::memset(bigger, 0, size);
  if (MemberBuffer != nullptr) std::memcpy(bigger, MemberBuffer, FillPos - 1);
  platform::SoftRelease(MemberBuffer, MemberBufferSize);
  MemberBuffer = bigger;
  MemberBufferSize = size;
  return true;
}

}  // namespace

std::uint8_t* MemberBuffer = nullptr;
std::size_t MemberBufferSize = 0;
std::size_t FillPos = 1;
std::size_t FillTotal = 1;
viewer::TextBuffer SharedText;

void AllocateMemberBuffer() {
  ReleaseMemberBuffer();
  const std::size_t largest = platform::LargestFreeBlock();
  const std::size_t size = largest > kMemoryKeptFree
                               ? std::min(largest - kMemoryKeptFree, kMemberBufferStart)
                               : largest / 2;
  MemberBuffer = size == 0 ? nullptr : static_cast<std::uint8_t*>(platform::SoftAllocate(size));
  if (MemberBuffer == nullptr) OutOfMemory();
  MemberBufferSize = size;
  FillPos = 1;
  FillTotal = 1;
}

void ReleaseMemberBuffer() {
  platform::SoftRelease(MemberBuffer, MemberBufferSize);
  MemberBuffer = nullptr;
  MemberBufferSize = 0;
  SharedText.Text = nullptr;
  SharedText.Capacity = 0;
}

void AppendToMemberBuffer(const std::uint8_t* block, std::size_t length) {
  FillTotal += length;
  // Once a block found no memory the member is lost; later blocks only count.
  if (FillTotal - length != FillPos) return;
  // FillPos - 1 bytes stored, length more, and one for the end mark.
  if (FillPos + length > MemberBufferSize && !GrowMemberBuffer(FillPos + length)) return;
  std::memcpy(MemberBuffer + FillPos - 1, block, length);
  FillPos += length;
}

void LoadMemberText(const archive::MemberEntry& member) {
  if (MemberBuffer == nullptr) AllocateMemberBuffer();
  archive::SetMemorySink(AppendToMemberBuffer);
  std::memset(MemberBuffer, 0, MemberBufferSize);
  FillPos = 1;
  FillTotal = 1;
  archive::ExtractMember(member);
  if (archive::ArchiveStatus != archive::kOk) ReportArchiveStatus(archive::ArchiveStatus);
  if (FillTotal != FillPos) OutOfMemory();
  if (FillPos == 1 || MemberBuffer[FillPos - 2] != viewer::kEndOfText) {
    MemberBuffer[FillPos - 1] = viewer::kEndOfText;
  }
  const int columns = platform::ScreenColumns;
  viewer::SetupTextBuffer(SharedText, kViewLeft, kViewTop, static_cast<std::uint8_t>(columns - 1),
                          static_cast<std::uint8_t>(platform::ScreenRows - 5), Colour(1), Colour(5),
                          true, true, true, kViewByteSetting, kViewWordSetting,
                          static_cast<std::uint8_t>(columns - 1), kViewLimit,
                          static_cast<std::uint32_t>(MemberBufferSize), MemberBuffer);
}

}  // namespace zamp::settings
