#pragma once
// List commands and the matcher that turns one- and two-key sequences into
// them through a command table.
#include <cstdint>
#include <functional>
#include <span>

namespace zamp::ui {

// List commands.
enum PickCommand : std::uint8_t {
  kPickNone = 0,
  kPickCharacter = 1,  // a typed character that no entry claims
  kPickUp = 2,
  kPickDown = 3,
  kPickPageUp = 4,
  kPickPageDown = 5,
  kPickLeft = 6,
  kPickRight = 7,
  kPickCancel = 8,
  kPickChoose = 9,
  kPickExit10 = 10,
  kPickExit11 = 11,
  kPickHelp = 12,
  kPickFirst = 13,
  kPickLast = 14,
  kPickMouseClick = 15,
};

// A command table: entries of one byte n, then n-1 key bytes, then the
// command byte; a byte 0 ends the table. A key byte is the character of a
// key, or the pair 0, scan code for a key without a character. Example, the
// entry of Up: 03 00 48 02.
//
// PickKeyTable holds the pick list's keys: the cursor keys, PgUp/PgDn,
// Home/End, F1, the WordStar keys (Ctrl+E/W up, Ctrl+X/Z down, Ctrl+R page
// up, Ctrl+C page down, Ctrl+S/D left/right, Ctrl+Q R first, Ctrl+Q C last),
// Esc, Enter, Space, character 255 and the mouse codes (0, 239/238/237).
std::span<const std::uint8_t> PickKeyTable();

// Where the matcher takes its keys: a BIOS key word, character in the low
// byte, scan code in the high byte (WaitForKey in the program).
using KeyWordSource = std::function<std::uint16_t()>;

// Reads keys from source until the sequence names an entry of table or none
// can match. On the second and later keys of a sequence a letter counts as
// its control code (so Ctrl+Q R is Ctrl+Q Ctrl+R). No match: kPickCharacter
// for a single character of code 32 or above other than 127, else kPickNone.
// last_key receives the BIOS key word of the last key read.
std::uint8_t GetCommand(std::span<const std::uint8_t> table, const KeyWordSource& source,
                        std::uint16_t& last_key);

}  // namespace zamp::ui
