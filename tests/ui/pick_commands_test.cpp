/*
 * Feeds key words to GetCommand through a callback and checks the command that comes back, the
 * number of keys read and the last key word. One test goes through the normal pick table with its
 * one-key and two-key sequences, the other uses a small table to show the table's layout and its
 * end mark.
 */
#include "ui/pick_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace zamp::ui {
namespace {

// Key words: character in the low byte, scan code in the high byte.
constexpr std::uint16_t Ext(std::uint8_t scan) { return static_cast<std::uint16_t>(scan << 8); }
// The scan code may be left out; the rows do so for control keys and letters, where the character
// alone picks the command.
constexpr std::uint16_t Chr(std::uint8_t ch, std::uint8_t scan = 0) {
  return static_cast<std::uint16_t>(scan << 8 | ch);
}

// A sequence of key words and the command it should give after its last key.
struct Row {
  const char* name;
  std::vector<std::uint16_t> keys;
  std::uint8_t command;
};

// Keys outside the table split in two: the letter a gives kPickCharacter, while character 127,
// Ctrl+B and F2 give kPickNone. After Ctrl+Q, the second key matches as Ctrl+R, R or r alike, and
// an unknown second key is used up and gives kPickNone.
TEST(GetCommandTest, PickKeyTableSequences) {
  const Row rows[] = {
      {"Up", {Ext(0x48)}, kPickUp},
      {"Down", {Ext(0x50)}, kPickDown},
      {"PgUp", {Ext(0x49)}, kPickPageUp},
      {"PgDn", {Ext(0x51)}, kPickPageDown},
      {"Left", {Ext(0x4B)}, kPickLeft},
      {"Right", {Ext(0x4D)}, kPickRight},
      {"F1", {Ext(0x3B)}, kPickHelp},
      {"Home", {Ext(0x47)}, kPickFirst},
      {"End", {Ext(0x4F)}, kPickLast},
      {"Ctrl+E", {Chr(5)}, kPickUp},
      {"Ctrl+W", {Chr(23)}, kPickUp},
      {"Ctrl+X", {Chr(24)}, kPickDown},
      {"Ctrl+Z", {Chr(26)}, kPickDown},
      {"Ctrl+R", {Chr(18)}, kPickPageUp},
      {"Ctrl+C", {Chr(3, 0x2E)}, kPickPageDown},
      {"Ctrl+S", {Chr(19)}, kPickLeft},
      {"Ctrl+D", {Chr(4)}, kPickRight},
      {"Esc", {Chr(27, 1)}, kPickCancel},
      {"Enter", {Chr(13, 0x1C)}, kPickChoose},
      {"char 255", {Chr(255)}, kPickExit10},
      {"Space", {Chr(32, 0x39)}, kPickExit11},
      {"Ctrl+Q Ctrl+R", {Chr(17), Chr(18)}, kPickFirst},
      {"Ctrl+Q R", {Chr(17), Chr('R')}, kPickFirst},
      {"Ctrl+Q r", {Chr(17), Chr('r')}, kPickFirst},
      {"Ctrl+Q c", {Chr(17), Chr('c')}, kPickLast},
      {"Ctrl+Q x", {Chr(17), Chr('x')}, kPickNone},
      {"Ctrl+Q Down", {Chr(17), Ext(0x50)}, kPickNone},
      {"mouse 239", {Ext(239)}, kPickMouseClick},
      {"mouse 238", {Ext(238)}, kPickCancel},
      {"mouse 237", {Ext(237)}, kPickHelp},
      {"letter a", {Chr('a')}, kPickCharacter},
      {"char 127", {Chr(127)}, kPickNone},
      {"Ctrl+B", {Chr(2)}, kPickNone},
      {"F2", {Ext(0x3C)}, kPickNone},
  };
  for (const Row& row : rows) {
    std::deque<std::uint16_t> queue(row.keys.begin(), row.keys.end());
    int reads = 0;
    std::uint16_t last = 0;
    const std::uint8_t got = GetCommand(PickKeyTable(), [&] {
      ++reads;
      if (queue.empty()) return std::uint16_t{0xFFFF};  // reading too far shows as a wrong command
      const std::uint16_t k = queue.front();
      queue.pop_front();
      return k;
    }, last);
    // Converted to int so that a failure prints numbers; a std::uint8_t would be printed as a
    // character.
    EXPECT_EQ(int(got), int(row.command)) << row.name;
    // A one-key command must not read ahead, or it would swallow the user's next key. A Ctrl+Q
    // sequence must read exactly two.
    EXPECT_EQ(reads, int(row.keys.size())) << row.name;
    EXPECT_EQ(last, row.keys.back()) << row.name;
  }
}

// An entry starts with the number of bytes that follow it: 3 covers 'A', 2 and the command 7. The
// 0 ends the table, so the entry for X and Y behind it must not be found.
TEST(GetCommandTest, OtherTableAndTableEnd) {
  // A table of one entry, "AB" -> 7; a letter after the first key counts as
  // its control code, so the second key must be Ctrl+B.
  const std::uint8_t table[] = {3, 'A', 2, 7, 0, 3, 'X', 'Y', 9};
  std::deque<std::uint16_t> queue = {Chr('A'), Chr('b')};
  std::uint16_t last = 0;
  // Works on the queue by reference, so filling the queue again below also serves the second call.
  auto source = [&] {
    const std::uint16_t k = queue.front();
    queue.pop_front();
    return k;
  };
  EXPECT_EQ(GetCommand(table, source, last), 7);
  queue = {Chr('X')};  // after the end byte: not in the table
  // If the search ran past the end byte, X would count as the start of a sequence and a second key
  // would be asked for.
  EXPECT_EQ(GetCommand(table, source, last), kPickCharacter);
}

}  // namespace
}  // namespace zamp::ui
