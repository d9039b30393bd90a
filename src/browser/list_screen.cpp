/*
 * Draws the full-screen frame of a list and runs the pick list inside it. The ShownList
 * constructor writes the title and status rows, opens the window, blocks in ui::PickList until the
 * user leaves, then repaints the rows, so the screen still shows the list while the caller acts on
 * the key. The destructor closes the window. ListText prepares text for such rows, and OpenBox
 * opens the smaller boxes laid over them.
 */
#include "browser/list_screen.h"

#include "platform/screen/video.h"
#include "settings/colour_sets.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"
#include "util/short_string.h"
#include "util/text_fit.h"

namespace zamp::browser {

// The frame takes one column on each side, so 80 columns leave 78.
int ItemWidth() { return platform::ScreenColumns - 2; }

namespace {

using settings::Colour;

constexpr int kWindowTop = 2;
constexpr int kHeadingRow = 3;
constexpr int kRuleRow = 4;           // the line under the headings: the list's "top"
constexpr int kDoubleLineStyle = 4;
constexpr char kRuleLeft = '\xC7';    // ╟
constexpr char kRule = '\xC4';        // ─
constexpr char kRuleRight = '\xB6';   // ╢
// A "~" in an item would make the pick list read its items as hot-key
// marked; it is shown as the nearest glyph, ≈.
constexpr char kWavyTilde = '\xF7';

void DrawStatusRow(std::string_view hints) {
  const int row = platform::ScreenRows;
  ui::WriteAt(row, 1, Colour(3), std::string(static_cast<std::size_t>(platform::ScreenColumns), ' '));
  ui::WriteMarked(row, 1, Colour(5), Colour(3), hints);
}

// The column headings and the line under them.
void DrawHeading(std::string_view heading) {
  const int columns = platform::ScreenColumns;
  ui::WriteAt(kHeadingRow, 2, Colour(4), util::FitLeft(heading, ItemWidth()));
  ui::WriteAt(kRuleRow, 1, Colour(1),
              kRuleLeft + std::string(static_cast<std::size_t>(columns - 2), kRule) + kRuleRight);
}

}  // namespace

void OpenBox(int top, int left, int height, int width, std::string_view title) {
  ui::OpenWindow(top, left, height, width, Colour(1), Colour(1), kBoxFrameStyle, kBoxShadow, ui::kEffectNone);
  ui::WriteWindowTitle(ui::kBorderTop, ui::kAlignCentre, Colour(5), title);
}

ui::PickColours ListColours() {
  return ui::PickColours{Colour(1), Colour(1), Colour(5), Colour(6), Colour(5), Colour(5)};
}

std::string ListText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would turn
    // into blanks.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (c == '~') c = kWavyTilde;
  }
  return out;
}

ShownList::ShownList(const ListScreen& screen, int& selected, int& first) {
  // An empty list draws nothing and leaves selected and first alone; shown_ stays false, so the
  // destructor closes no window.
  if (screen.count <= 0) return;
  shown_ = true;
  const int rows = platform::ScreenRows;
  const int columns = platform::ScreenColumns;
  ui::WriteAt(1, 1, Colour(3), util::FitCentre(kProgramTitle, columns));
  DrawStatusRow(screen.hints);

  ui::OpenWindow(kWindowTop, 1, rows - 2, columns, Colour(1), Colour(1), kDoubleLineStyle, 0,
                 ui::kEffectNone);
  // At 80 columns the title is cut to 74 characters, 76 with its blanks, which fits between the
  // two corners.
  ui::WriteWindowTitle(ui::kBorderTop, ui::kAlignCentre, Colour(5),
                       " " + util::Cut(screen.title, static_cast<std::size_t>(columns - 6)) + " ");
  if (!screen.note.empty()) {
    ui::WriteAt(rows - 1, 3, Colour(5), " " + screen.note + " ");
  }
  DrawHeading(screen.heading);

  const ui::PickColours colours = ListColours();
  const ui::PickExtras extras{screen.keys, &first};
  ui::PickList(screen.item, screen.count, 1, kRuleRow, columns, rows - 1, colours, "", 0,
               ui::kPickNoFrame, selected, extras);
  // The list clears the window as it ends: it is drawn again as it was.
  const int item_rows = rows - 2 - kRuleRow;
  std::string text;
  for (int r = 1; r <= item_rows; ++r) {
    // With first at 11, row 1 shows item 11 and, on 25 rows, row 19 shows item 29. Past the last
    // item the text stays empty.
    const int n = first + r - 1;
    text.clear();
    if (n <= screen.count) screen.item(text, n);
    ui::WriteAt(kRuleRow + r, 2, n == selected ? colours.highlight : colours.item,
                util::FitLeft(text, ItemWidth()));
  }
  DrawHeading(screen.heading);
}

ShownList::~ShownList() {
  // The call names no window, so boxes opened over the list must be closed before this object
  // ends.
  if (shown_) ui::CloseWindowNow();
}

}  // namespace zamp::browser
