#pragma once
// Small message boxes that tell the user what the program is doing.
//
// A message box is a raised window three rows high and four columns wider
// than its text, with a shadow on the right. The text grows in from its two
// ends (while AnimateMessages is on) and then stays, blinking while blinking
// is on. The window stays open: the caller closes it (CloseWindow).
#include <string_view>

#include "ui/colours.h"

namespace zamp::ui {

// Whether message texts are revealed with the growing animation. Initially on.
extern bool AnimateMessages;

// The box's top-left corner at (row, col).
void ShowMessage(int row, int col, Attr fill_colour, Attr frame_colour, Attr text_colour,
                 std::string_view text);
// The box centred: row ScreenRows div 2 - 2, column (ScreenColumns - length + 1) div 2.
void ShowCentredMessage(Attr fill_colour, Attr frame_colour, Attr text_colour, std::string_view text);

}  // namespace zamp::ui
