#pragma once
// The forward search of the file viewer, run straight on the blocks of its
// paged text file instead of line by line through GetLine, with the same
// result: the same line found for every search text, case rule and mode.
//
// Two savings. Lines that cannot match are passed over by their CRs alone:
// a shown line holds only the bytes of the file's line (less bells, LFs and
// stripped characters, cut at 255) and, when a TAB was expanded, blanks; so
// a line whose bytes hold none of the characters a match must start with
// (the text's first character and, without case, that code plus 32, as
// MatchNoCase looks for them; TAB too when one of them is a blank) holds no
// match. The others are compared where they lie in the block, copied and
// transformed only when they hold a bell, a TAB or (in strip mode) a
// character strip mode removes. The hexadecimal form makes every line a
// candidate.
#include <cstdint>
#include <string_view>

#include "viewer/paged_text_file.h"

namespace zamp::viewer {

struct SearchTerms {
  std::string_view pattern;  // as FindNext compares it (upper case without case)
  bool case_sensitive = false;
  bool hex_mode = false;
  bool strip_mode = false;
  int columns = 80;  // of the hexadecimal form
};

// The first line from `from` to `last` whose shown text matches (LineMatches);
// 0 when none. When reading meets a status other than 0 (an error, a file
// shorter than at opening), `resume` is the line from which the caller goes
// on line by line; 0 otherwise. Leaves the file to seek for its next line.
std::uint32_t ScanForMatch(PagedTextFile& file, std::uint32_t from, std::uint32_t last,
                           const SearchTerms& terms, std::uint32_t& resume);

}  // namespace zamp::viewer
