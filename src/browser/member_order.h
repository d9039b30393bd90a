#pragma once
// The order of a member list on the screen, by the SortOrder setting: file
// order (the members' numbers), contributor, subject or date. Texts compare
// without regard to case; members that compare equal keep their file order.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/member_list.h"

namespace zamp::browser {

// The members of `list` in the order of `sort_order` (settings kSort*).
std::vector<const archive::MemberEntry*> OrderedMembers(const archive::MemberList& list,
                                                        std::uint8_t sort_order);

// The order after `sort_order` in the cycle NUMBER, FROM, SUBJECT, DATE.
std::uint8_t NextSortOrder(std::uint8_t sort_order);

// A member's number as the lists show it and extraction names its file: its
// name without extension ("0001" of "0001.PAS").
std::string MemberNumber(const archive::MemberEntry& member);

// A DOS date as "1995-02-14".
std::string DateText(std::uint16_t dos_date);

}  // namespace zamp::browser
