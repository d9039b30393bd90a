#pragma once
// The line editor: edits a text in a one-line field under a picture.
//
// Picture: "!", "#", "*" and "@" are slots, one typed character each; every
// other character is a literal shown in place. The field shows the picture
// with its slots filled from the text in order (util::ApplyMask), slots beyond
// the text blank. An empty picture is a run of "#" as long as the text. A "~"
// anywhere in the picture selects end mode: the cursor starts behind the text
// instead of on the first slot (the "~" itself and blanks around the picture
// are dropped).
//
// The first typed character replaces the text shown at entry; a cursor key
// pressed first keeps it, and typing after it inserts. Ctrl+R brings back the
// text found at entry, Ctrl+Y empties the field. A key that cannot be taken
// sounds the refused-key tone and changes nothing.
//
// The text never grows beyond `capacity` characters (the size of the
// caller's string). A text longer than the field is shown from its start and
// kept whole unless it is edited.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/colours.h"
#include "util/char_edit.h"
#include "util/short_string.h"

namespace zamp::ui {

// Character classes: the filter applied to every typed character.
inline constexpr int kClassAny = 0;        // (also 8 and above)
inline constexpr int kClassLetters = 1;    // blank and codes 65 ("A") and above
inline constexpr int kClassUpper = 2;      // anything, upper-cased (util::UpperChar)
inline constexpr int kClassLower = 3;      // anything, "A"-"Z" lower-cased
inline constexpr int kClassInteger = 4;    // "-", "0"-"9"
inline constexpr int kClassDecimal = 5;    // "-", ".", "0"-"9"
inline constexpr int kClassDate = 6;       // "-", "/", "0"-"9"
inline constexpr int kClassTime = 7;       // "0"-"9", ":", "A", "M", "P", "a", "m", "p"

// The longest default picture.
inline constexpr std::size_t kDefaultPictureMax = 250;

// Edits text at (row, col) in colour. Keys come from ReadKey (ui/keyboard.h)
// until the upper-cased key is in terminators; key receives that upper-cased
// key code. allowed is the set of characters that may be typed.
void EditLine(std::string& text, int row, int col, const util::CharSet& allowed,
              const util::CharSet& terminators, Attr colour, std::string_view picture,
              int char_class, std::uint8_t& key, std::size_t capacity = util::kMaxText);

// The character class filter: false when the class refuses ch; may change ch.
bool ClassAccepts(int char_class, std::uint8_t& ch);

}  // namespace zamp::ui
