/*
 * Runs the stripping, fitting and filling functions through one table of cases, then pins down
 * what counts as blank: spaces only, with the empty string included. The table's loop compares
 * each result with its expected text and shows a wrong one through Printable, which keeps control
 * bytes readable.
 */
#include "util/text_fit.h"

#include <gtest/gtest.h>

#include <functional>

#include "util/short_string.h"

namespace zamp::util {
namespace {

struct FitRow {
  const char* name;
  // Holds the call rather than its result, so it runs inside the loop where a failure carries the
  // row's name. A mismatch runs it a second time for the message, so it must give the same text
  // each time.
  std::function<std::string()> run;
  std::string expected;
};

TEST(TextFit, StripsPadsAndAligns) {
  // Centring "ABC" in 8 leaves 5 blanks, 2 before and 3 after. Text that is too long keeps its
  // first characters in all three fits, even the right-aligned one: "ABCDEF" in 4 gives "ABCD".
  const FitRow rows[] = {
      {"RepeatChar 3", [] { return RepeatChar('*', 3); }, "***"},
      {"RepeatChar 0", [] { return RepeatChar('*', 0); }, ""},
      {"RepeatChar above 255", [] { return RepeatChar('*', 300); }, std::string(255, '*')},
      {"StripLeading", [] { return StripLeading("  A B  "); }, "A B  "},
      {"StripTrailing", [] { return StripTrailing("  A B  "); }, "  A B"},
      {"StripBoth", [] { return StripBoth("  A B  "); }, "A B"},
      {"StripLeading all blank", [] { return StripLeading("   "); }, ""},
      {"StripTrailing all blank", [] { return StripTrailing("   "); }, ""},
      {"StripBoth all blank", [] { return StripBoth("   "); }, ""},
      {"tabs are not blanks", [] { return StripBoth("\t A \t"); }, "\t A \t"},
      {"FitLeft pads", [] { return FitLeft("ABC", 5); }, "ABC  "},
      {"FitLeft cuts", [] { return FitLeft("ABCDEF", 4); }, "ABCD"},
      {"FitLeft negative width", [] { return FitLeft("ABC", -2); }, ""},
      {"FitRight pads", [] { return FitRight("ABC", 5); }, "  ABC"},
      {"FitRight cuts from the left end", [] { return FitRight("ABCDEF", 4); }, "ABCD"},
      {"FitCentre odd remainder right", [] { return FitCentre("ABC", 8); }, "  ABC   "},
      {"FitCentre even remainder", [] { return FitCentre("AB", 6); }, "  AB  "},
      {"FitCentre strips first", [] { return FitCentre("   AB", 4); }, " AB "},
      {"FitCentre one too long", [] { return FitCentre("ABCDE", 4); }, "ABCD"},
      {"FitCentre much too long", [] { return FitCentre("ABCDEFGHIJ", 3); }, "ABC"},
      {"PadWith", [] { return PadWith("AB", '.', 5); }, "AB..."},
      {"PadWith never cuts", [] { return PadWith("ABCDEF", '.', 3); }, "ABCDEF"},
      {"PadSpaces", [] { return PadSpaces("AB", 4); }, "AB  "},
      {"ZeroFillRight inner blanks too", [] { return ZeroFillRight("1 2", 5); }, "10200"},
      {"ZeroFillRight cuts", [] { return ZeroFillRight("123456", 4); }, "1234"},
      {"BlankDefault blank", [] { return BlankDefault("  ", "X"); }, "X"},
      {"BlankDefault empty", [] { return BlankDefault("", "X"); }, "X"},
      {"BlankDefault text", [] { return BlankDefault(" A", "X"); }, " A"},
      {"results cut to 255", [] { return StripLeading(" " + std::string(300, 'x')); },
       std::string(255, 'x')},
  };
  for (const FitRow& r : rows) {
    EXPECT_EQ(r.run(), r.expected) << r.name << ": got \"" << Printable(r.run()) << '"';
  }
}

TEST(TextFit, BlankMeansSpacesOnly) {
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("    "));
  EXPECT_FALSE(IsBlank(" \t "));
  EXPECT_FALSE(IsBlank(" x"));
}

}  // namespace
}  // namespace zamp::util
