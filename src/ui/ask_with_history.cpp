/*
 * Asks for one line of text in a raised window that stays open while control loops between the
 * line editor and the pick list of earlier answers. The key that ended the editor decides the next
 * step: Enter stores the text, Down opens the list, and cancelling the list leads back to the
 * editor with the text typed so far. The caller gets the outcome through text and key.
 */
#include "ui/ask_with_history.h"

#include "platform/screen/video.h"
#include "ui/boxes.h"
#include "ui/history.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/pick_commands.h"
#include "ui/pick_list.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "ui/window_stack.h"

namespace zamp::ui {
namespace {

constexpr int kBoxHeight = 3;
constexpr int kBoxWidth = 65;
// The box width of 65 less two borders and the blank before the label. A label of 19 characters
// leaves a field of 43 columns, ending just before the right border.
constexpr int kFieldAndLabel = 62;  // columns the label and the field share
constexpr int kShadowLeftBelow = 13;
constexpr char kHistoryMark = '\x19';
constexpr Attr kKeyColour = 0x0F;
constexpr std::string_view kHistoryTitle = " History List ";

util::CharSet TypedCharacters() {
  util::CharSet set;
  for (int c = 32; c <= 127; ++c) set.set(static_cast<std::size_t>(c));
  return set;
}

util::CharSet Terminators() {
  util::CharSet set;
  set.set(kKeyEnter);
  set.set(kKeyEsc);
  set.set(kKeyDown);
  return set;
}

}  // namespace

void AskWithHistory(std::string& text, std::string_view title, std::string_view label, Attr colour,
                    Attr field_colour, Attr title_colour, int char_class, int history_id,
                    std::uint8_t& key, std::size_t capacity) {
  const int row = HalfRows() + 2;
  const int col = HalfColumns() - platform::ScreenColumns / 3 - 5;
  const int label_length = static_cast<int>(label.size());
  // A label longer than 62 gives an empty picture; without the max, the negative count would turn
  // into a huge size.
  const std::string picture(static_cast<std::size_t>(std::max(kFieldAndLabel - label_length, 0)), '#');
  RisingChirp();
  OpenRaisedWindow(row, col, kBoxHeight, kBoxWidth, colour, colour, 3, kShadowLeftBelow,
                   kEffectExplode, kEdgeSunken);
  for (;;) {
    WriteWindowTitle(kBorderTop, kAlignCentre, title_colour, title);
    if (history_id > 0 && HistoryCount(history_id) > 0) {
      WriteAt(row + 1, col + kBoxWidth - 1, title_colour, std::string(1, kHistoryMark));
    }
    WriteAt(row + 1, col + 2, colour, label);
    ShowCursor();
    EditLine(text, row + 1, col + label_length + 2, TypedCharacters(), Terminators(), field_colour,
             picture, char_class, key, capacity);
    if (key == kKeyEnter && history_id > 0) HistoryAdd(history_id, text);
    if (key != kKeyDown || history_id <= 0) break;

    const PickColours colours{colour, colour, colour, ContrastColour(colour, field_colour), kKeyColour,
                              kKeyColour};
    int selected = 0;
    // The list counts its items from 1 and HistoryText from 0, hence the minus one here and for
    // selected.
    const bool shown = PickList(
        [history_id](std::string& item, int n) { item = HistoryText(history_id, n - 1); },
        HistoryCount(history_id), col + 5, row + 2, col + 33, row + 9, colours, kHistoryTitle,
        kShadowLeftBelow, kPickRaisedBox, selected);
    if (shown && PickExitCommand == kPickCancel) continue;
    if (shown && PickExitCommand == kPickChoose) {
      // A stored answer can be longer than this question's capacity. key still holds Down here, so
      // it must be changed or the caller would not see an answer.
      text = util::Cut(HistoryText(history_id, selected - 1), capacity);
      key = kKeyEnter;
    }
    break;
  }
  HideCursor();
  CloseWindow();
}

}  // namespace zamp::ui
