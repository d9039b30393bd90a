/*
 * Checks the word pairs that OnOffWord gives for kinds 0 to 7, and what it returns for a kind
 * outside them.
 */
#include "ui/on_off_words.h"

#include <gtest/gtest.h>

namespace zamp::ui {
namespace {

// Testing 3 and 2 beside 1 and 0 shows that the lowest bit decides, not whether the value is zero.
TEST(OnOffWords, OddValuesGiveTheFirstWord) {
  const char* const expected[8][2] = {
      {"ON", "OFF"},     {"YES", "NO"},      {"TRUE", "FALSE"},        {"UP", "DOWN"},
      {"START", "STOP"}, {"RETRY", "ABORT"}, {"CONTINUE", "STOP"}, {"~R~ight", "~L~eft"}};
  for (unsigned kind = 0; kind < 8; ++kind) {
    EXPECT_EQ(OnOffWord(1, kind), expected[kind][0]) << "kind " << kind;
    EXPECT_EQ(OnOffWord(3, kind), expected[kind][0]) << "kind " << kind;
    EXPECT_EQ(OnOffWord(0, kind), expected[kind][1]) << "kind " << kind;
    EXPECT_EQ(OnOffWord(2, kind), expected[kind][1]) << "kind " << kind;
  }
}

// Kind 8 is the first one past the table.
TEST(OnOffWords, UnknownKindLeavesTheCallersText) {
  EXPECT_EQ(OnOffWord(1, 8, "keep"), "keep");
  EXPECT_EQ(OnOffWord(0, 255), "");
}

}  // namespace
}  // namespace zamp::ui
