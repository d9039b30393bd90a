#include "ui/history.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/run_time/memory.h"

namespace zamp::ui {
namespace {

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseHistory();
    InitHistory();
  }
  void TearDown() override { ReleaseHistory(); }
};

TEST_F(HistoryTest, NewestFirstAndRepeatsMoveToTheFront) {
  HistoryAdd(1, "C:\\ZAMP");
  HistoryAdd(1, "D:\\SNIP");
  HistoryAdd(2, "C:\\ZAMP");  // same text, other id: a separate entry
  HistoryAdd(1, "C:\\ZAMP");  // already there: moves to the front
  EXPECT_EQ(HistoryCount(1), 2);
  EXPECT_EQ(HistoryText(1, 0), "C:\\ZAMP");
  EXPECT_EQ(HistoryText(1, 1), "D:\\SNIP");
  EXPECT_EQ(HistoryText(1, 2), "");
  EXPECT_EQ(HistoryCount(2), 1);
  EXPECT_EQ(HistoryText(2, 0), "C:\\ZAMP");
  // Three entries: 1 + (3 + 7) * 2 + (3 + 7).
  EXPECT_EQ(HistoryUsed(), 31u);
}

TEST_F(HistoryTest, EmptyTextsAndInvalidIdsAddNothing) {
  HistoryAdd(1, "");
  HistoryAdd(0, "X");
  HistoryAdd(-1, "X");
  HistoryAdd(256, "X");
  EXPECT_EQ(HistoryUsed(), 1u);
  EXPECT_EQ(HistoryCount(0), 0);
  EXPECT_EQ(HistoryCount(1), 0);
  EXPECT_EQ(HistoryText(-1, 0), "");
}

TEST_F(HistoryTest, CaseMattersForRepeats) {
  HistoryAdd(1, "abc");
  HistoryAdd(1, "ABC");
  EXPECT_EQ(HistoryCount(1), 2);
}

TEST_F(HistoryTest, FullBlockPushesOutTheOldestWhateverTheirId) {
  // Entries of 3 + 97 = 100 bytes: ten of them use 1001 bytes. A new entry
  // of 200 bytes needs used + 200 below 1024, so the two oldest (A of id 1
  // and B of id 2) go to make room for an entry of id 3.
  for (int i = 0; i < 10; ++i) HistoryAdd(i % 2 == 0 ? 1 : 2, std::string(97, char('A' + i)));
  ASSERT_EQ(HistoryUsed(), 1001u);
  HistoryAdd(3, std::string(197, 'Z'));
  EXPECT_EQ(HistoryUsed(), 1001u);
  EXPECT_EQ(HistoryCount(3), 1);
  EXPECT_EQ(HistoryCount(1) + HistoryCount(2), 8);
  // The survivors are the eight newest, C to J.
  EXPECT_EQ(HistoryText(1, HistoryCount(1) - 1)[0], 'C');
  EXPECT_EQ(HistoryText(2, HistoryCount(2) - 1)[0], 'D');
}

TEST_F(HistoryTest, NewEntryMustLeaveTheBlockBelow1024Bytes) {
  // Three entries of 255 bytes use 766 bytes. A fourth of n characters needs
  // 766 + n + 3 below 1024: 254 characters fit (1023), 255 push out the oldest.
  struct Row {
    int length;
    int old_entries_left;
  };
  for (const Row row : {Row{254, 3}, Row{255, 2}}) {
    ReleaseHistory();
    InitHistory();
    for (int i = 0; i < 3; ++i) HistoryAdd(1, std::string(252, char('a' + i)));
    ASSERT_EQ(HistoryUsed(), 766u);
    HistoryAdd(2, std::string(row.length, 'x'));
    EXPECT_EQ(HistoryCount(1), row.old_entries_left) << "length " << row.length;
    EXPECT_EQ(HistoryCount(2), 1) << "length " << row.length;
    EXPECT_LT(HistoryUsed(), 1024u) << "length " << row.length;
    EXPECT_EQ(HistoryText(1, 0)[0], 'c') << "length " << row.length;
  }
}

TEST_F(HistoryTest, LongTextsAreCutTo255) {
  HistoryAdd(1, std::string(300, 'q'));
  EXPECT_EQ(HistoryText(1, 0), std::string(255, 'q'));
}

TEST(HistoryMemoryTest, WithoutMemoryTheStoreStaysEmpty) {
  ReleaseHistory();
  {
    platform::ScopedMemoryBudget budget(1000);
    InitHistory();
  }
  HistoryAdd(1, "C:\\ZAMP");
  EXPECT_EQ(HistoryCount(1), 0);
  EXPECT_EQ(HistoryUsed(), 0u);
  ReleaseHistory();
}

}  // namespace
}  // namespace zamp::ui
