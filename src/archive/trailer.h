#pragma once
// ArchiveTrailer: the 129-byte block at the end of every *.ZMP file, right
// after the EndMarker byte 0x00.
//
//   offset  size  field
//   0       61    Banner       short string [60]: ArchiveBanner
//   61      66    Title        short string [65]: the category's title
//   127     2     MemberCount  16-bit, little-endian: the count the last writer recorded
//
// A trailer counts as one only when its Banner contains "MORVAK".
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/short_string.h"

namespace zamp::archive {

namespace trailer_layout {
inline constexpr std::size_t kBanner = 0;        // 61 bytes
inline constexpr std::size_t kTitle = 61;        // 66 bytes
inline constexpr std::size_t kMemberCount = 127; // 2 bytes
inline constexpr std::size_t kSize = 129;        // bytes of the whole trailer
}  // namespace trailer_layout

inline constexpr std::uint8_t kEndMarker = 0x00;  // stands where the next HeaderSize would be
inline constexpr std::string_view kBannerWord = "MORVAK";
inline constexpr std::string_view kArchiveBanner = "MORVAK snippet archive, written by the ZAMP disk updater.";
static_assert(kArchiveBanner.size() == 57);
inline constexpr std::string_view kDefaultTitle = "UNTITLED";

using BannerText = util::ShortString<60>;
using TitleText = util::ShortString<65>;

struct ArchiveTrailer {
  std::array<std::uint8_t, trailer_layout::kSize> raw{};

  // Banner = ArchiveBanner, Title = "UNTITLED", MemberCount = 0.
  static ArchiveTrailer Defaults();

  BannerText Banner() const { return BannerText::FromRaw(&raw[trailer_layout::kBanner]); }
  TitleText Title() const { return TitleText::FromRaw(&raw[trailer_layout::kTitle]); }
  std::uint16_t MemberCount() const;
  bool HasBannerWord() const;

  void SetBanner(const BannerText& v) { v.CopyRawTo(&raw[trailer_layout::kBanner]); }
  void SetTitle(const TitleText& v) { v.CopyRawTo(&raw[trailer_layout::kTitle]); }
  void SetMemberCount(std::uint16_t count);
};

// The trailer as a writer puts it on disk: `trailer` with Banner =
// ArchiveBanner and MemberCount = `member_count`, its Title unchanged.
ArchiveTrailer TrailerToWrite(const ArchiveTrailer& trailer, std::uint16_t member_count);

}  // namespace zamp::archive
