/*
 * Turns key presses into list commands. GetCommand reads one key word at a time, adds its one or
 * two bytes to a sequence and has LookUp compare that with the table; a partial match makes it
 * read on, while a whole match or a miss ends the call. The sequence is local, so the keys of a
 * failed sequence are dropped and the next call starts afresh.
 */
#include "ui/pick_commands.h"

#include <algorithm>
#include <array>
#include <vector>

#include "util/case_tables.h"

namespace zamp::ui {
namespace {

// Scan codes of the keys without a character.
constexpr std::uint8_t kScanF1 = 0x3B, kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49,
                       kScanLeft = 0x4B, kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50,
                       kScanPgDn = 0x51;
// Control characters.
constexpr std::uint8_t kCtrlC = 3, kCtrlD = 4, kCtrlE = 5, kEnter = 13, kCtrlQ = 17, kCtrlR = 18,
                       kCtrlS = 19, kCtrlW = 23, kCtrlX = 24, kCtrlZ = 26, kEsc = 27, kSpace = 32;

// Order matters, as the first fitting entry decides: an entry for Ctrl+Q alone, placed ahead of
// the two-key ones, would make them unreachable.
constexpr auto kPickKeys = std::to_array<std::uint8_t>({
    3, 0, kScanUp, kPickUp,
    3, 0, kScanDown, kPickDown,
    3, 0, kScanPgUp, kPickPageUp,
    3, 0, kScanPgDn, kPickPageDown,
    3, 0, kScanLeft, kPickLeft,
    3, 0, kScanRight, kPickRight,
    3, 0, kScanF1, kPickHelp,
    3, 0, kScanHome, kPickFirst,
    3, 0, kScanEnd, kPickLast,
    2, kCtrlE, kPickUp,
    2, kCtrlW, kPickUp,
    2, kCtrlX, kPickDown,
    2, kCtrlZ, kPickDown,
    2, kCtrlR, kPickPageUp,
    2, kCtrlS, kPickLeft,
    2, kCtrlD, kPickRight,
    2, kEsc, kPickCancel,
    2, kEnter, kPickChoose,
    2, 255, kPickExit10,
    2, kSpace, kPickExit11,
    3, kCtrlQ, kCtrlR, kPickFirst,
    3, kCtrlQ, kCtrlC, kPickLast,
    3, 0, 239, kPickMouseClick,
    3, 0, 238, kPickCancel,
    3, 0, 237, kPickHelp,
    2, kCtrlC, kPickPageDown,
    0,
});

enum class Match { kNone, kPrefix, kWhole };

// Looks the sequence up: the first entry whose keys begin with it decides.
Match LookUp(std::span<const std::uint8_t> table, const std::vector<std::uint8_t>& sequence,
             std::uint8_t& command) {
  std::size_t at = 0;
  while (at < table.size() && table[at] != 0) {
    const std::size_t n = table[at];
    // The command byte sits at at + n, so that index must lie inside the table too.
    if (at + n >= table.size()) break;  // a cut-off entry ends the table
    const auto keys = table.subspan(at + 1, n - 1);
    if (keys.size() >= sequence.size() && std::equal(sequence.begin(), sequence.end(), keys.begin())) {
      if (keys.size() > sequence.size()) return Match::kPrefix;
      command = table[at + n];
      return Match::kWhole;
    }
    // An entry takes n + 1 bytes: 3 for Esc, 4 for Up.
    at += n + 1;
  }
  return Match::kNone;
}

}  // namespace

std::span<const std::uint8_t> PickKeyTable() { return kPickKeys; }

std::uint8_t GetCommand(std::span<const std::uint8_t> table, const KeyWordSource& source,
                        std::uint16_t& last_key) {
  std::vector<std::uint8_t> sequence;
  for (;;) {
    last_key = source();
    auto ch = static_cast<std::uint8_t>(last_key & 0xFF);
    if (ch != 0) {
      if (!sequence.empty()) {
        ch = static_cast<std::uint8_t>(util::UpperChar(static_cast<char>(ch)));
        // After Ctrl+Q, "r" becomes "R" (82) and then 18, the Ctrl+R the table holds.
        if (ch >= 65 && ch <= 95) ch = static_cast<std::uint8_t>(ch - 64);
      }
      sequence.push_back(ch);
    } else {
      // Both bytes go in before the lookup, so a cursor key is matched as a unit and needs no
      // second read.
      sequence.push_back(0);
      sequence.push_back(static_cast<std::uint8_t>(last_key >> 8));
    }
    std::uint8_t command = kPickNone;
    switch (LookUp(table, sequence, command)) {
      case Match::kWhole:
        return command;
      case Match::kPrefix:
        continue;
      case Match::kNone:
        if (sequence.size() == 1 && sequence[0] >= 32 && sequence[0] != 127) return kPickCharacter;
        return kPickNone;
    }
  }
}

}  // namespace zamp::ui
