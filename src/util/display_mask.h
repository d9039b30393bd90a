#pragma once
// Display masks: digit grouping and placeholder layouts such as (###) ###-####.
#include <string>
#include <string_view>

namespace zamp::util {

// With a "," anywhere in mask: text with a "," before every group of three
// characters counted from the right (1234567 gives 1,234,567); a text of three
// characters or fewer is returned unchanged.
// Otherwise the result has the mask's length: "!", "#", "*" and "@" take the
// next text character (a blank when the text has run out), every other mask
// character is copied as it stands. "##:##" with 1230 gives 12:30.
std::string ApplyMask(std::string_view text, std::string_view mask);

}  // namespace zamp::util
