/*
 * Feeds the help window its rows from a fixed table, while the inherited scroller does the
 * drawing.
 */
#include "viewer/help_list.h"

namespace zamp::viewer {

// The array size is also the line count ShowHelp gives the scroller, so kHelpRows must change with
// the rows.
const std::array<std::string_view, kHelpRows> kHelpTable = {
    " F          Find text",
    " C          Find (Case sensitive)",
    " H          Show HEX Characters",
    " S          Strip WORDSTAR (toggle)",
    " N          Find next",
    " P          Print text (toggle)",
    " T          ANSI Screen (toggle)",
    " A          Auto-Scroll",
    " 0..9       Adjust scroll speed",
    "PgUp/PgDn   Page up and down",
    "Home        Top of file",
    "End         Bottom of file",
    "Up arrow    Move up",
    "Down arrow  Move down",
    "Right arrow Scroll right",
    "Left arrow  Scroll Left",
    "Ctrl-Right  Scroll 8 chars right",
    "Ctrl-Left   Scroll 8 chars left",
};

std::string HelpList::GetLine(std::int32_t n) {
  // Must precede the cast, where row 0 would become a huge index.
  if (n < 1 || n > kHelpRows) return {};
  return std::string(kHelpTable[static_cast<std::size_t>(n - 1)]);
}

}  // namespace zamp::viewer
