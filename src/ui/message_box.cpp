#include "ui/message_box.h"

#include "platform/screen/video.h"
#include "ui/boxes.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"

namespace zamp::ui {
namespace {

constexpr std::uint32_t kRevealStepMs = 10;
constexpr int kShadowRightBelow = 12;  // shadow kind: right of and below the box

}  // namespace

bool AnimateMessages = true;

void ShowMessage(int row, int col, Attr fill_colour, Attr frame_colour, Attr text_colour,
                 std::string_view text) {
  OpenRaisedWindow(row, col, 3, static_cast<int>(text.size()) + 4, fill_colour, frame_colour, 3,
                   kShadowRightBelow, kEffectExplode, kEdgeSunken);
  if (AnimateMessages) RevealText(row + 1, col + 2, text_colour, kRevealStepMs, kRevealGrow, text);
  // Needed with or without the animation: it puts the final text in place and adds the blink bit,
  // which the reveal was not given.
  WriteAt(row + 1, col + 2, static_cast<Attr>(text_colour | platform::BlinkBit()), text);
}

void ShowCentredMessage(Attr fill_colour, Attr frame_colour, Attr text_colour, std::string_view text) {
  // On 25 rows and 80 columns a 10-character text gives row 10, column 35.
  ShowMessage(platform::ScreenRows / 2 - 2,
              (platform::ScreenColumns - static_cast<int>(text.size()) + 1) / 2, fill_colour,
              frame_colour, text_colour, text);
}

}  // namespace zamp::ui
