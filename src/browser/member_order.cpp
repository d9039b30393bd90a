/*
 * Sorts the members of an archive for display and formats their number and date. OrderedMembers
 * builds one key per member, sorts the keys and returns pointers to the entries, which still
 * belong to the list, so the list must outlive the result. NextSortOrder steps through the orders
 * it accepts.
 */
#include "browser/member_order.h"

#include <algorithm>
#include <cstdio>

#include "settings/browser_settings.h"
#include "util/case_tables.h"
#include "util/paths.h"

namespace zamp::browser {
namespace {

struct Keyed {
  const archive::MemberEntry* entry;
  std::string text;     // the upper-cased contributor or subject
  std::uint32_t stamp;  // date and time
};

}  // namespace

std::vector<const archive::MemberEntry*> OrderedMembers(const archive::MemberList& list,
                                                        std::uint8_t sort_order) {
  std::vector<Keyed> keyed;
  keyed.reserve(list.count);
  for (const archive::MemberEntry* e = list.first; e != nullptr; e = e->next) {
    Keyed k{e, {}, 0};
    if (sort_order == settings::kSortFrom) k.text = util::UpperText(e->header.From().view());
    if (sort_order == settings::kSortSubject) k.text = util::UpperText(e->header.Subject().view());
    if (sort_order == settings::kSortDate) {
      // The date fills the high 16 bits, so time decides only between equal dates: date 0x1A21 and
      // time 0x6000 give 0x1A216000.
      k.stamp = static_cast<std::uint32_t>(e->header.FileDate()) << 16 | e->header.FileTime();
    }
    keyed.push_back(std::move(k));
  }
  if (sort_order == settings::kSortFrom || sort_order == settings::kSortSubject) {
    // The stable sort leaves members with equal keys in list order. An order matching neither
    // branch keeps the whole list as it was.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.text < b.text; });
  } else if (sort_order == settings::kSortDate) {
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.stamp < b.stamp; });
  }
  std::vector<const archive::MemberEntry*> ordered;
  ordered.reserve(keyed.size());
  for (const Keyed& k : keyed) ordered.push_back(k.entry);
  return ordered;
}

std::uint8_t NextSortOrder(std::uint8_t sort_order) {
  switch (sort_order) {
    case settings::kSortNumber: return settings::kSortFrom;
    case settings::kSortFrom: return settings::kSortSubject;
    case settings::kSortSubject: return settings::kSortDate;
    // Date order, like an unknown value, goes back to number.
    default: return settings::kSortNumber;
  }
}

std::string MemberNumber(const archive::MemberEntry& member) {
  return util::NamePart(member.header.name.view());
}

std::string DateText(std::uint16_t dos_date) {
  char text[16];
  // Year since 1980 is in the top 7 bits, month in the next 4, day in the low 5: 0x1A21 gives 13,
  // 1 and 1, shown as 1993-01-01.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1980u + (dos_date >> 9), (dos_date >> 5) & 15u,
                dos_date & 31u);
  return text;
}

}  // namespace zamp::browser
