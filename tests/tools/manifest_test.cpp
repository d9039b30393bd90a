/*
 * Feeds small manifests held in string literals to ParseManifest and checks either the parsed
 * result or the list of errors. Each test passes in a fresh Manifest and an empty error list, so
 * error counts and positions start from zero. CategoryName is also tested on its own, because its
 * upper-casing and refusals decide what the category column may hold.
 */
#include "zmp/manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zamp::zmp {
namespace {

std::string AllErrors(const std::vector<std::string>& errors) {
  std::string s;
  for (const auto& e : errors) s += e + "\n";
  return s;
}

TEST(Manifest, ReadsEntriesTitleAndComments) {
  const std::string text =
      "# the February package\r\n"
      "title = ZAMP SNIPPETS, FEBRUARY 1995\r\n"
      "\n"
      "  crc/crc16.pas | crc | CRC-16 of a buffer | J. Doe | afacf224\r\n"
      "ansi/cursor.pas|ANSI.ZMP|Caf\xC3\xA9 cursor\n"
      "sort/qsort.pas | SORTING.ZMP | | | \n";
  Manifest m;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseManifest(text, m, errors)) << AllErrors(errors);
  EXPECT_EQ(m.title, "ZAMP SNIPPETS, FEBRUARY 1995");
  ASSERT_EQ(m.entries.size(), 3u);
  EXPECT_EQ(m.entries[0].line, 4);
  EXPECT_EQ(m.entries[0].file, "crc/crc16.pas");
  EXPECT_EQ(m.entries[0].category, "CRC.ZMP");
  EXPECT_EQ(m.entries[0].subject, "CRC-16 of a buffer");
  EXPECT_EQ(m.entries[0].from, "J. Doe");
  EXPECT_EQ(m.entries[0].key, 0xAFACF224u);
  EXPECT_EQ(m.entries[1].category, "ANSI.ZMP");
  EXPECT_EQ(m.entries[1].subject, "Caf\x82 cursor");  // UTF-8 e-acute is code page 437 0x82
  EXPECT_EQ(m.entries[1].from, "");
  EXPECT_FALSE(m.entries[1].key);
  // This entry has all five columns with the last one blank, and a blank key counts as no key.
  EXPECT_FALSE(m.entries[2].key);
}

TEST(Manifest, ReportsEveryWrongLineByNumber) {
  const std::string text =
      "a.pas\n"                                            // 1: no category
      "| CRC.ZMP\n"                                        // 2: no file
      "b.pas | C:\\CRC.ZMP\n"                              // 3: a path as category
      "c.pas | VERYLONGNAME.ZMP\n"                         // 4: over 12 characters
      "d.pas | CRC | " + std::string(41, 's') + "\n" +     // 5: subject over 40
      "e.pas | CRC | s | " + std::string(36, 'f') + "\n" + // 6: contributor over 35
      "f.pas | CRC | s | f | XYZ\n"                        // 7: not hexadecimal
      "g.pas | CRC | s | f | 1 | more\n"                   // 8: six fields
      "h.pas | CRC | \xE2\x82\xAC uro\n"                   // 9: no code page 437 form
      "title = one\n"
      "title = two\n";                                     // 11: a second title
  Manifest m;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseManifest(text, m, errors));
  const std::vector<int> lines = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
  ASSERT_EQ(errors.size(), lines.size()) << AllErrors(errors);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(errors[i].rfind("line " + std::to_string(lines[i]) + ": ", 0), 0u) << errors[i];
  }
}

TEST(Manifest, AnEmptyManifestIsAnError) {
  Manifest m;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseManifest("# nothing\n\n", m, errors));
  EXPECT_EQ(errors.size(), 1u);
}

// The limit is 12 characters including the extension: DATATYPE becomes 8 + 4 = 12 and fits,
// TOOLONGNAME would become 11 + 4 = 15.
TEST(Manifest, CategoryNames) {
  struct Case {
    const char* text;
    const char* name;  // nullptr: refused
  } cases[] = {
      {"crc", "CRC.ZMP"}, {"win-os2.zmp", "WIN-OS2.ZMP"}, {"DATATYPE", "DATATYPE.ZMP"},
      {"TOOLONGNAME", nullptr}, {"", nullptr}, {"..", nullptr}, {"A/B.ZMP", nullptr},
      {"*.ZMP", nullptr}, {"A B.ZMP", nullptr},
  };
  for (const Case& c : cases) {
    std::string name, reason;
    const bool ok = CategoryName(c.text, name, reason);
    EXPECT_EQ(ok, c.name != nullptr) << '"' << c.text << "\" " << reason;
    if (ok && c.name != nullptr) {
      EXPECT_EQ(name, c.name) << c.text;
    }
  }
}

}  // namespace
}  // namespace zamp::zmp
