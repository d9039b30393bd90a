/*
 * Turns a number into one word of a fixed pair, chosen by kind and by the number's lowest bit.
 */
#include "ui/on_off_words.h"

#include <array>

namespace zamp::ui {
namespace {

struct WordPair {
  std::string_view when_true;
  std::string_view when_false;
};

constexpr std::array<WordPair, kOnOffKinds> kWords = {{
    {"ON", "OFF"},
    {"YES", "NO"},
    {"TRUE", "FALSE"},
    {"UP", "DOWN"},
    {"START", "STOP"},
    {"RETRY", "ABORT"},
    {"CONTINUE", "STOP"},
    {"~R~ight", "~L~eft"},
}};

}  // namespace

std::string OnOffWord(unsigned value, unsigned kind, std::string_view unchanged) {
  if (kind >= kOnOffKinds) return std::string(unchanged);
  const WordPair& pair = kWords[kind];
  // Bit 0 alone decides: with kind 1, 3 gives YES and 2 gives NO.
  return std::string((value & 1u) != 0 ? pair.when_true : pair.when_false);
}

}  // namespace zamp::ui
