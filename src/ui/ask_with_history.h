#pragma once
// The boxed one-line question with a history of earlier answers.
//
// A raised box of 3 rows by 65 columns below the screen's middle holds the
// label and the field right of it (62 - length(label) columns). Enter keeps
// the answer in the question's history; Down opens the earlier answers in a
// pick list (" History List "): Enter there ends the question with the chosen
// answer and key 13 (the answer keeps its place in the history), Esc goes
// back to the question. A down arrow
// on the box's right edge tells that earlier answers exist. The path question
// of an 80x25 screen (rows 14-16, columns 9-73; the field from column 30):
//
//   ┌───────────────────────── Update ZAMP ─────────────────────────┐
//   │  ZAMP Files Path : C:\ZAMP                                    ↓
//   └───────────────────────────────────────────────────────────────┘
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/colours.h"
#include "util/short_string.h"

namespace zamp::ui {

// Asks with title on the top border and label before the field. text is the
// value shown and edited (at most capacity characters); char_class filters
// typed characters (ui/line_editor.h). history_id 1-255 names the question's
// history; 0 or less keeps none, and Down then simply ends the question.
// key receives the key that ended it: 13 Enter, 27 Esc or 208 Down.
void AskWithHistory(std::string& text, std::string_view title, std::string_view label, Attr colour,
                    Attr field_colour, Attr title_colour, int char_class, int history_id,
                    std::uint8_t& key, std::size_t capacity = util::kMaxText);

}  // namespace zamp::ui
