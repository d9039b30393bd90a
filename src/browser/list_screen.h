#pragma once
// The frame every list of the browser is shown in: the whole screen, as the
// viewer uses it.
//
//   row 1         the program's name, centred
//   rows 2 to N-1 a double-line window, its title on the top border, a note
//                 (the list's order) on the bottom border at the left
//   row 3         the column headings, row 4 a line under them
//   rows 5 to N-2 the items, with the bar (a pick list drawn in the window)
//   row N         the keys of the screen, the key letters highlighted
//
// An 80x25 category list:
//
//                          KORVEL - ZAMP Collection Browser
//   ╔═════════════════════════════════ C:\ZAMP\ ═══════════════════════════════╗
//   ║ File          Title                                                Snippets ║
//   ╟──────────────────────────────────────────────────────────────────────────╢
//   ║ CRC.ZMP       16/32 BIT CRC ROUTINES                                    3 ║
//   ...
//   ╚══════════════════════════════════════════════════════════════════════════╝
//    Enter Open   D Directory   F Find   F1 Help   Esc Quit
#include <string>
#include <string_view>

#include "ui/pick_commands.h"
#include "ui/pick_list.h"

namespace zamp::browser {

inline constexpr std::string_view kProgramTitle = "KORVEL - ZAMP Collection Browser";

// The boxes shown over a list (questions, progress, help): a double line
// with a shadow on the right, as the viewer's help window.
inline constexpr int kBoxFrameStyle = 4;
inline constexpr int kBoxShadow = 12;

// Opens such a box, in colour 1, its title centred on the top border in
// colour 5; ui::CloseWindowNow takes it away.
void OpenBox(int top, int left, int height, int width, std::string_view title);

// The colours of the browser's pick lists: items in colour 1, the bar and
// the hot keys in colours 5 and 6.
ui::PickColours ListColours();

struct ListScreen {
  std::string title;    // on the top border
  std::string heading;  // the column headings, as wide as an item
  std::string note;     // on the bottom border, at the left; may be empty
  std::string hints;    // the status row; "~" around a key's name highlights it
  std::string keys;     // the screen's own keys (ui::PickExtras)
  int count = 0;
  ui::PickItemProc item;
};

// Columns an item has: the window's interior.
int ItemWidth();

// Shows the screen until the user leaves the list; PickExitCommand and
// PickExitKey tell how. `selected` and `first` (the item in the top row) are
// kept between showings, so the list comes back as it was left. The list
// stays on the screen, its bar on the item, while the caller acts on the
// key (a message or a question then shows over it); the object's end takes
// it away. Not shown (false) when the list is empty.
class ShownList {
 public:
  ShownList(const ListScreen& screen, int& selected, int& first);
  ~ShownList();
  ShownList(const ShownList&) = delete;
  ShownList& operator=(const ShownList&) = delete;
  explicit operator bool() const { return shown_; }

 private:
  bool shown_ = false;
};

// A text from an archive made fit for a list row: control characters (which
// the pick list would take for colour switches) become blanks, a "~" (its
// hot-key mark) becomes "≈".
std::string ListText(std::string_view text);

}  // namespace zamp::browser
