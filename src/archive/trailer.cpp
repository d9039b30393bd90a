/*
 * Reads and sets the fields of the raw trailer block in place, so the bytes in memory are the
 * bytes on disk. TrailerToWrite works on a copy and leaves the caller's trailer as it was.
 */
#include "archive/trailer.h"

#include "archive/le_bytes.h"

namespace zamp::archive {

ArchiveTrailer ArchiveTrailer::Defaults() {
  ArchiveTrailer t;
  t.SetBanner(BannerText(kArchiveBanner));
  t.SetTitle(TitleText(kDefaultTitle));
  t.SetMemberCount(0);
  return t;
}

std::uint16_t ArchiveTrailer::MemberCount() const { return Get16(&raw[trailer_layout::kMemberCount]); }

void ArchiveTrailer::SetMemberCount(std::uint16_t count) { Put16(&raw[trailer_layout::kMemberCount], count); }

// The word may stand anywhere in the banner, so a banner with other text around it still counts.
bool ArchiveTrailer::HasBannerWord() const {
  return Banner().view().find(kBannerWord) != std::string_view::npos;
}

ArchiveTrailer TrailerToWrite(const ArchiveTrailer& trailer, std::uint16_t member_count) {
  ArchiveTrailer out = trailer;
  out.SetBanner(BannerText(kArchiveBanner));
  out.SetMemberCount(member_count);
  return out;
}

}  // namespace zamp::archive
