#pragma once
// Button labels, the label with a half-block shadow, and the key prompt.
//
// A label's text carries "~" highlight markup (ui/screen_writer.h
// WriteMarked). Kind 0 is a flat label with a half-block shadow half a row
// lower (in the background colour under the label, on black); kind 1 is the
// label inside a raised 3-D box three rows high:
//
//   kind 0, shadow right:  OK▀     shadow left:  ▀OK     kind 1:  ┌──────┐
//                           ▄▄                   ▄▄               │  OK  │
//                                                                 └──────┘
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/colours.h"

namespace zamp::ui {

inline constexpr std::uint8_t kButtonFlat = 0;
inline constexpr std::uint8_t kButtonBoxed = 1;
inline constexpr std::uint8_t kShadowOnLeft = 7;  // any other side: on the right

struct ButtonLabel {
  std::uint8_t row = 0;  // position of the label's first character
  std::uint8_t column = 0;
  Attr colour1 = 0;  // kind 0: the "~" parts; kind 1: the text outside "~"
  Attr colour2 = 0;  // kind 0: the text outside "~"; kind 1: the box and the "~" parts
  std::uint8_t visible_length = 0;  // characters of text other than "~"
  std::uint8_t side = 0;
  std::uint8_t kind = 0;  // 0 flat, 1 boxed, any other value draws nothing
  std::string text;
};

// Fills label and, when draw is set, draws it.
void MakeButton(ButtonLabel& label, int row, int col, Attr colour1, Attr colour2, int kind,
                std::string_view text, int side, bool draw);
void DrawButton(const ButtonLabel& label);
// Shows the label pressed for 250 ms (moved toward its shadow, or its box
// sunken), then puts the screen back exactly as it was.
void PressButton(const ButtonLabel& label);

// Writes text at (row, col) in colour; characters 1 and 2 switch to
// key_colour and back. A half-block shadow follows behind and under the
// visible characters (codes 32 and above), in shadow_base's upper nibble as
// foreground on black.
void DrawShadowedLabel(int row, int col, Attr colour, Attr shadow_base, Attr key_colour,
                       std::string_view text);

// Shows text as a blinking boxed label at (row, col), moved left while the
// text would pass column 76, waits for a key (ReadKey), presses the label
// and puts the screen and the cursor back. key receives the key code.
void AskKey(int row, int col, Attr colour, std::string_view text, std::uint8_t& key);

}  // namespace zamp::ui
