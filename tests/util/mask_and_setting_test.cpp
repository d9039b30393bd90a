#include <gtest/gtest.h>

#include "util/display_mask.h"
#include "util/setting_line.h"
#include "util/short_string.h"

namespace zamp::util {
namespace {

TEST(DisplayMask, GroupsOrFillsPlaceholders) {
  struct Row {
    std::string text, mask, expected;
  };
  const Row rows[] = {
      {"1234567", ",", "1,234,567"},
      {"123456", "#,###", "123,456"},  // only the comma's presence counts
      {"1234", ",", "1,234"},
      {"123", ",", "123"},
      {"", ",", ""},
      {"5551234567", "(###) ###-####", "(555) 123-4567"},
      {"123", "(###) ###-####", "(123)    -    "},  // a shorter text leaves blanks
      {"12302", "##:##", "12:30"},                   // a longer one is cut
      {"AB", "!*@#", "AB  "},
      {"122594", "##/##/##", "12/25/94"},
      {"XY", "", ""},
      {"XY", "abc", "abc"},                          // no placeholders: literals only
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ApplyMask(r.text, r.mask), r.expected)
        << "text \"" << r.text << "\" mask \"" << r.mask << '"';
  }
}

TEST(SettingLine, SplitsKeyAndValueAndDropsComments) {
  struct Row {
    std::string line, key, value;
  };
  const Row rows[] = {
      {"[Colors]", "", ""},
      {"PATH=C:\\X ;comment", "PATH", "C:\\X"},
      {"path=c:\\x", "PATH", "c:\\x"},           // only the key is upper-cased
      {"  Key = Value  ", "KEY ", " Value"},    // blanks next to "=" stay
      {"NAME", "NAME", ""},
      {"A=B=C", "A", "B=C"},
      {"=V", "", "V"},
      {"", "", ""},
      {"; whole line", "", ""},
      {"K=[note] V", "K", " V"},                // a bracketed comment in the middle
      {"K=1 [a] 2 [b] 3", "K", "1  2  3"},
      {"K=V]x", "K", "V}x"},                    // a stray closing bracket stays, as "}"
      {"a]b[c", "A}B", ""},                     // ... also before an opening one
      {"K=V[open to the end", "K", "V"},
      {"caf\x82=1", "CAF\x90", "1"},            // the key goes through the case table
  };
  for (const Row& r : rows) {
    std::string key = "junk", value = "junk";
    ParseSettingLine(r.line, key, value);
    EXPECT_EQ(key, r.key) << "line \"" << Printable(r.line) << '"';
    EXPECT_EQ(value, r.value) << "line \"" << Printable(r.line) << '"';
  }
}

}  // namespace
}  // namespace zamp::util
