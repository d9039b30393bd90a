#include "ui/pick_list.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/screen/bios_keyboard.h"
#include "platform/screen/video.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "ui/pick_commands.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"

namespace zamp::ui {

std::uint8_t PickExitCommand = kPickNone;
std::uint8_t PickExitKey = 0;

namespace {

constexpr int kPickEffect = kEffectExplode;
constexpr char kFirstKeyMark = '\x01';
constexpr char kSecondKeyMark = '\x02';
constexpr char kHotKeyMark = '~';
constexpr std::string_view kMoreIndicator = " || for more ";
constexpr char kArrowUp = '\x18';
constexpr char kArrowDown = '\x19';

bool IsSwitch(char c) { return c >= '\x01' && c <= '\x03'; }

// text cut or filled with blanks to width shown columns; the colour switches
// (characters 1 to 3) take no column. A row then covers exactly the interior,
// however many marks its item holds.
std::string FitShown(std::string_view text, int width) {
  std::string out;
  int shown = 0;
  // The loop stops at the first visible character that no longer fits, not at the width itself, so
  // a colour switch right after the last fitting character is still kept.
  for (const char c : text) {
    if (!IsSwitch(c)) {
      if (shown == width) break;
      ++shown;
    }
    out += c;
  }
  out.append(static_cast<std::size_t>(std::max(width - shown, 0)), ' ');
  return out;
}

// One run of the list: geometry, position of the bar, drawing.
class PickRun {
 public:
  PickRun(const PickItemProc& item, int count, int left, int top, int bottom, int interior,
          int rows, const PickColours& colours, std::string_view exit_keys)
      : item_(item),
        exit_keys_(exit_keys),
        count_(count),
        left_(left),
        top_(top),
        bottom_(bottom),
        interior_(interior),
        rows_(rows),
        colours_(colours),
        max_first_(std::max(1, count - rows + 1)),
        wrap_(max_first_ == 1) {
    // Items marked with "~" hot keys: the first item holds a "~" and the last
    // no ".". Each "~" is drawn as character 1 and takes no column.
    std::string first_text, last_text;
    item_(first_text, 1);
    item_(last_text, count_);
    hot_keys_ = first_text.find(kHotKeyMark) != std::string::npos &&
                last_text.find('.') == std::string::npos;
  }

  // `first` 0 or one that would not show the bar: placed as usual.
  void Select(int selected, int first) {
    if (selected <= 0 || selected > count_) selected = 1;
    first_ = first >= 1 && first <= max_first_ && selected >= first && selected < first + rows_ ? first : 1;
    if (selected < first_) first_ = selected;
    if (selected >= first_ + rows_) first_ = selected - rows_ + 1;
    cur_row_ = selected - first_ + 1;
  }

  int current() const { return first_ + cur_row_ - 1; }
  int first() const { return first_; }

  // The loop: draw what changed, take a command, act. Ends on an exit command.
  std::uint8_t Run() {
    int drawn_first = 0;
    int drawn_current = 0;
    for (;;) {
      if (first_ != drawn_first) {
        for (int r = 1; r <= rows_; ++r) DrawRow(r);
        DrawIndicator();
      } else if (current() != drawn_current) {
        DrawRow(drawn_current - first_ + 1);
        DrawRow(cur_row_);
      }
      drawn_first = first_;
      drawn_current = current();
      std::uint16_t key = 0;
      const std::uint8_t command = GetCommand(PickKeyTable(), [] { return WaitForKey(); }, key);
      if (command >= kPickCancel && command <= kPickExit11) return command;
      if (IsExitKey(key)) return kPickKey;
      Act(command);
      while (current() > count_ && cur_row_ > 1) --cur_row_;
    }
  }

 private:
  bool Exists(int n) const { return n >= 1 && n <= count_; }

  bool IsExitKey(std::uint16_t word) {
    if (exit_keys_.empty()) return false;
    KeyCode code = KeyCodeOf(word);
    if (code >= 'a' && code <= 'z') code = static_cast<KeyCode>(code - 'a' + 'A');
    if (code == 0 || exit_keys_.find(static_cast<char>(code)) == std::string_view::npos) return false;
    PickExitKey = code;
    return true;
  }

  // Moves the bar first, scrolls by one item once the bar is on the top row, and jumps to the end
  // only if the whole list is visible.
  void Up() {
    if (cur_row_ > 1) {
      --cur_row_;
    } else if (first_ > 1) {
      --first_;
    } else if (wrap_) {
      first_ = max_first_;
      cur_row_ = rows_;
    }
  }

  void Down() {
    if (cur_row_ < rows_ && Exists(current() + 1)) {
      ++cur_row_;
    } else if (first_ < max_first_) {
      ++first_;
    } else if (wrap_) {
      first_ = 1;
      cur_row_ = 1;
    }
  }

  void Act(std::uint8_t command) {
    switch (command) {
      case kPickUp:
      case kPickLeft:
        Up();
        break;
      case kPickDown:
        Down();
        break;
      case kPickRight:
        if (cur_row_ < rows_) {
          cur_row_ = Exists(current() + 1) ? cur_row_ + 1 : 1;
        } else {
          Down();
        }
        break;
      case kPickPageUp:
        if (first_ > 1) {
          // The new page ends just above the item that was under the bar: with 8 rows, first_ 10
          // and the bar on row 3 (item 12), first_ becomes 4 and the page shows 4 to 11.
          first_ = std::max(1, first_ - (rows_ - cur_row_ + 1));
          cur_row_ = 1;
        } else if (cur_row_ > 1) {
          cur_row_ = 1;
        } else if (wrap_) {
          first_ = max_first_;
          cur_row_ = rows_;
        }
        break;
      case kPickPageDown:
        if (first_ < max_first_) {
          // The mirror of page up: the new page starts just after the bar's item, unless
          // max_first_ stops it earlier, and the bar goes to the bottom row.
          first_ = std::min(max_first_, first_ + cur_row_);
          cur_row_ = rows_;
        } else if (cur_row_ < rows_ && Exists(current() + 1)) {
          cur_row_ = rows_;
        } else if (wrap_) {
          first_ = 1;
          cur_row_ = 1;
        }
        break;
      case kPickFirst:
        first_ = 1;
        cur_row_ = 1;
        break;
      case kPickLast:
        first_ = max_first_;
        cur_row_ = rows_;
        break;
      default:  // typed characters, help and the mouse are switched off
        break;
    }
  }

  void DrawRow(int r) {
    if (r < 1 || r > rows_) return;
    const int n = first_ + r - 1;
    const int row = top_ + r;
    const int col = left_ + 1;
    const bool bar = n == current();
    std::string text;
    if (Exists(n)) item_(text, n);
    // This must come before FitShown, which gives character 1 no column but would count a "~" as
    // one.
    if (hot_keys_) std::replace(text.begin(), text.end(), kHotKeyMark, kFirstKeyMark);
    text = FitShown(text, interior_);
    const Attr colour = bar ? colours_.highlight : colours_.item;
    if (text.find(kFirstKeyMark) != std::string::npos || text.find(kSecondKeyMark) != std::string::npos) {
      // Under the bar all four entries are the highlight colour, so marked parts do not stand out
      // there.
      const std::array<std::uint8_t, 4> attrs =
          bar ? std::array<std::uint8_t, 4>{colour, colour, colour, colour}
              : std::array<std::uint8_t, 4>{colour, colours_.first_key, colours_.second_key, colour};
      platform::WriteCellsSwitched(text, row, col, attrs);
    } else {
      WriteAt(row, col, colour, text);
    }
    if (bar) SetCursorPosition(row, col);
  }

  // The arrows depend on first_ alone, which is why Run redraws this only when the page moves. The
  // text ends one column before the interior's right edge: with left_ 10 and interior_ 30 the long
  // form covers columns 27 to 39 of 11 to 40.
  void DrawIndicator() const {
    if (rows_ >= count_ || interior_ <= 5) return;
    const bool long_form = interior_ > 14;
    std::string text(kMoreIndicator.substr(0, long_form ? 13 : 4));
    text[1] = first_ > 1 ? kArrowUp : ' ';
    text[2] = first_ < max_first_ ? kArrowDown : ' ';
    WriteAt(bottom_, left_ + 1 + interior_ - (long_form ? 14 : 5), colours_.frame, text);
  }

  const PickItemProc& item_;
  const std::string_view exit_keys_;
  const int count_;
  const int left_;
  const int top_;
  const int bottom_;
  const int interior_;
  const int rows_;
  const PickColours colours_;
  // The highest first item that still fills the page: 20 items in 8 rows give 13. It must stay
  // declared before wrap_, whose initialiser reads it.
  const int max_first_;
  const bool wrap_;
  bool hot_keys_ = false;
  int first_ = 1;
  int cur_row_ = 1;
};

void OpenListWindow(int frame_type, int top, int left, int height, int width,
                    const PickColours& colours, int shadow) {
  switch (frame_type) {
    case kPickNoFrame:
      break;
    case kPickDoubleBox:
      OpenDoubleBox(top, left, height, width, height, colours.item, shadow, kPickEffect);
      break;
    case kPickRaisedBox:
      OpenRaisedWindow(top, left, height, width, colours.item, colours.frame, kPickRaisedBox, shadow,
                       kPickEffect, kEdgeSunken);
      break;
    default:
      OpenWindow(top, left, height, width, colours.item, colours.frame, frame_type, shadow, kPickEffect);
      break;
  }
}

}  // namespace

bool PickList(const PickItemProc& item, int count, int left, int top, int right, int bottom,
              const PickColours& colours, std::string_view title, int shadow, int frame_type,
              int& selected) {
  return PickList(item, count, left, top, right, bottom, colours, title, shadow, frame_type, selected,
                  PickExtras{});
}

bool PickList(const PickItemProc& item, int count, int left, int top, int right, int bottom,
              const PickColours& colours, std::string_view title, int shadow, int frame_type,
              int& selected, const PickExtras& extras) {
  left = std::max(left, 1);
  top = std::max(top, 1);
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  const bool mouse_shown = MouseVisible;
  if (mouse_shown) HideMouse();
  const int interior = width - 2;
  const int rows = std::min(height - 2, count);
  if (count <= 0 || rows <= 0) {
    if (mouse_shown) ShowMouse();
    return false;
  }

  OpenListWindow(frame_type, top, left, height, width, colours, shadow);
  if (!title.empty()) {
    if (frame_type == kPickDoubleBox) {
      WriteWindowTitleShifted(kBorderTop, kAlignCentre, kShiftUp, colours.title, title);
    } else {
      WriteWindowTitle(kBorderTop, kAlignCentre, colours.title, title);
    }
  }

  PickRun run(item, count, left, top, bottom, interior, rows, colours, extras.keys);
  run.Select(selected, extras.first != nullptr ? *extras.first : 0);
  std::uint16_t cursor_position = 0;
  std::uint16_t cursor_shape = 0;
  platform::GetCursor(cursor_position, cursor_shape);
  HideCursor();
  const bool break_check = platform::BreakCheck;
  platform::BreakCheck = false;
  // Ctrl-Z is one of the list's keys (Down), so it does not suspend here.
  const bool ctrl_z_suspends = platform::CtrlZSuspends;
  platform::CtrlZSuspends = false;

  PickExitCommand = run.Run();
  selected = run.current();
  if (extras.first != nullptr) *extras.first = run.first();

  if (frame_type != kPickNoFrame) {
    CloseWindowNow();
  } else {
    platform::TextColour = colours.item;
    ClearTopWindow();
  }
  platform::BreakCheck = break_check;
  platform::CtrlZSuspends = ctrl_z_suspends;
  platform::RestoreCursor(cursor_position, cursor_shape);
  if (mouse_shown) ShowMouse();
  return true;
}

}  // namespace zamp::ui
