// The member lists' orders: each key, ties kept in file order, case ignored.
#include "browser/member_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/browser_settings.h"

namespace zamp::browser {
namespace {

// Checks the order of members by number, sender, subject and date, the cycle from one order to the
// next, and the text form of packed dates. The fixture turns four rows into a doubly linked member
// list, and a test compares the resulting member numbers as one string, so a single wrong place
// shows the whole order.
struct Row {
  const char* name;
  const char* from;
  const char* subject;
  std::uint16_t date;
  std::uint16_t time;
};

class MemberOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rows hold ties that differ only in case: "Abel" and "abel", "doe" and "DOE", "apple" and
    // "Apple". A compare that minds case would part them.
    const Row rows[] = {
        {"0001.PAS", "doe", "Zebra", 0x1A21, 0x6000}, {"0002.PAS", "Abel", "apple", 0x1A21, 0x5000},
        {"0003.PAS", "DOE", "Mango", 0x1820, 0x0000}, {"0004.PAS", "abel", "Apple", 0x1A21, 0x5000},
    };
    for (const Row& r : rows) {
      entries_.emplace_back();
      archive::MemberEntry& e = entries_.back();
      e.header.name = r.name;
      e.header.SetFrom(archive::FromText(r.from));
      e.header.SetSubject(archive::SubjectText(r.subject));
      e.header.SetFileDate(r.date);
      e.header.SetFileTime(r.time);
    }
    // Linking waits until all entries are in, because a growing vector moves its elements and
    // would leave earlier pointers dangling. For the same reason nothing may be added to entries_
    // after SetUp.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      entries_[i].prev = i > 0 ? &entries_[i - 1] : nullptr;
      entries_[i].next = i + 1 < entries_.size() ? &entries_[i + 1] : nullptr;
    }
    list_.first = &entries_.front();
    list_.last = &entries_.back();
    list_.count = static_cast<std::uint16_t>(entries_.size());
  }
  std::string Order(std::uint8_t sort_order) const {
    std::string numbers;
    for (const archive::MemberEntry* e : OrderedMembers(list_, sort_order)) numbers += MemberNumber(*e) + " ";
    return numbers;
  }
  std::vector<archive::MemberEntry> entries_;
  archive::MemberList list_;
};

TEST_F(MemberOrderTest, EachOrderWithTiesInFileOrderAndCaseIgnored) {
  EXPECT_EQ(Order(settings::kSortNumber), "0001 0002 0003 0004 ");
  EXPECT_EQ(Order(settings::kSortFrom), "0002 0004 0001 0003 ");
  EXPECT_EQ(Order(settings::kSortSubject), "0002 0004 0003 0001 ");
  // Date, then time of day: 0003 is older; 0002 and 0004 are equal, 0001 later that day.
  EXPECT_EQ(Order(settings::kSortDate), "0003 0002 0004 0001 ");
}

TEST(MemberOrder, SCyclesNumberFromSubjectDateAndDatesReadAsIso) {
  std::uint8_t order = settings::kSortNumber;
  std::string names;
  // Five passes over four orders, so the wrap from DATE back to NUMBER is seen.
  for (int i = 0; i < 5; ++i) {
    names += settings::SortName(order) + std::string(" ");
    order = NextSortOrder(order);
  }
  EXPECT_EQ(names, "NUMBER FROM SUBJECT DATE NUMBER ");
  EXPECT_EQ(DateText(0x1A21), "1993-01-01");  // (1993-1980)*512 + 1*32 + 1
  EXPECT_EQ(DateText((15 << 9) | (2 << 5) | 14), "1995-02-14");
}

}  // namespace
}  // namespace zamp::browser
