#pragma once
// The pick list: a column of items in a framed window with a highlight bar
// the user moves with the cursor keys; it gives back the chosen item's
// number and the command that ended the choice.
//
// The list does not hold its items: the caller's item procedure gives the
// text of item n (from 1) on demand. Keys become list commands through
// PickKeyTable (ui/pick_commands.h). Up and Down wrap around only when every
// item is visible. When not all items fit, the bottom border shows " ↑↓ for
// more " with the arrows of the directions that hold more items.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/colours.h"

namespace zamp::ui {

// Fills text with item n (from 1).
using PickItemProc = std::function<void(std::string& text, int n)>;

struct PickColours {
  Attr item = 0;
  Attr frame = 0;
  Attr title = 0;
  Attr highlight = 0;   // the item under the bar
  Attr second_key = 0;  // the parts of an item that character 2 marks
  Attr first_key = 0;   // the parts that character 1 (or a "~") marks
};

// Window kinds of the list.
inline constexpr int kPickNoFrame = 0;      // drawn over the screen as it is
inline constexpr int kPickDoubleBox = 11;   // OpenDoubleBox
inline constexpr int kPickRaisedBox = 12;   // OpenRaisedWindow, single line, sunken edge
// Any other frame type: OpenWindow with that frame style.

// Shows items 1..count in the box left..right, top..bottom (frame included),
// the bar first on item `selected` (0 or above count: item 1). Returns false,
// opening and drawing nothing, when count is 0 or no row fits; otherwise true
// when the user has left the list, with selected set to the item under the
// bar and PickExitCommand to the command that ended it: kPickCancel (Esc),
// kPickChoose (Enter), kPickExit10 (character 255) or kPickExit11 (Space).
bool PickList(const PickItemProc& item, int count, int left, int top, int right, int bottom,
              const PickColours& colours, std::string_view title, int shadow, int frame_type,
              int& selected);

// For a caller that acts on keys of its own and then shows the same list
// again: the key codes in `keys` end the list as well (letters in either
// case; give them in upper case), with PickExitCommand kPickKey and
// PickExitKey the key's code in upper case. `first`, when given, is the item
// in the top row: on entry (0 or one that would not show the bar: placed as
// PickList places it) and on exit, so the list comes back as it was left.
struct PickExtras {
  std::string_view keys;
  int* first = nullptr;
};
inline constexpr std::uint8_t kPickKey = 16;
bool PickList(const PickItemProc& item, int count, int left, int top, int right, int bottom,
              const PickColours& colours, std::string_view title, int shadow, int frame_type,
              int& selected, const PickExtras& extras);

// The command that ended the last list; kept after it closes.
extern std::uint8_t PickExitCommand;
// The key that ended the last list with kPickKey.
extern std::uint8_t PickExitKey;

}  // namespace zamp::ui
