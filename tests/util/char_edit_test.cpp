/*
 * Checks the in-place and by-value character edits on short strings, then heap copies of text
 * against a four-byte memory budget, where the free count shows what each copy takes and gives
 * back.
 */
#include "util/char_edit.h"

#include <gtest/gtest.h>

#include "platform/run_time/memory.h"
#include "util/heap_text.h"

namespace zamp::util {
namespace {

TEST(CharEdit, DeletesReplacesAndSplits) {
  EXPECT_EQ(DeleteChar("a-b-c-", '-'), "abc");
  EXPECT_EQ(DeleteChar("abc", 'x'), "abc");

  std::string s = "12/25/94";
  ReplaceChar(s, '/', '-');
  EXPECT_EQ(s, "12-25-94");

  // The hex escape ends at X, which is no hex digit, so \xB3 is one byte.
  s = "C:\\DOS\\\xB3X.TXT";
  DeleteCharsInSet(s, MakeCharSet("\\.\xB3"));
  EXPECT_EQ(s, "C:DOSXTXT");

  s = "KEY=VALUE=MORE";
  EXPECT_EQ(SplitAtChar(s, '='), "KEY");
  EXPECT_EQ(s, "VALUE=MORE");
  // Without the separator the whole text is returned and s is left empty.
  EXPECT_EQ(SplitAtChar(s, ';'), "VALUE=MORE");
  EXPECT_EQ(s, "");
  s = "=X";
  EXPECT_EQ(SplitAtChar(s, '='), "");
  EXPECT_EQ(s, "X");
}

TEST(HeapText, CopyTakesLengthPlusOneBytesOrNothing) {
  platform::ScopedMemoryBudget budget(4);
  EXPECT_EQ(HeapCopy("ABCD"), nullptr);  // needs 5
  EXPECT_EQ(platform::FreeMemory(), 4u);

  std::uint8_t* p = HeapCopy("ABC");  // exactly 4
  ASSERT_NE(p, nullptr);
  // Byte 0 holds the length, hence 3 + 1 = 4 bytes.
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(HeapText(p), "ABC");
  EXPECT_EQ(platform::FreeMemory(), 0u);
  HeapFree(p);
  EXPECT_EQ(platform::FreeMemory(), 4u);
  HeapFree(nullptr);

  // Empty text still takes its length byte, leaving 4 - 1 = 3.
  std::uint8_t* empty = HeapCopy("");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(platform::FreeMemory(), 3u);
  HeapFree(empty);
}

}  // namespace
}  // namespace zamp::util
