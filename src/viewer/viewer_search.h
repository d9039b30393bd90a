#pragma once
// The forward search of every scrolling text window. FindNext itself is the
// window's operation (text_scroller.h); the comparison it uses without case
// is here.
#include <string_view>

namespace zamp::viewer {

// True when line holds pattern (already in upper case) with the letters of
// line compared by UpperChar. The scan starts at the first place where the
// pattern's first character stands in the line either as itself or as its
// code plus 32 (the ASCII small letter of a capital), whichever comes first;
// so a pattern that starts with an accented capital (8E) finds no line that
// holds only the small letter (84), although UpperChar makes them equal. An
// empty pattern matches nothing.
bool MatchNoCase(std::string_view pattern, std::string_view line);

// Whether a line is a match of the search: with case_sensitive when it holds
// pattern exactly, otherwise by MatchNoCase.
bool LineMatches(std::string_view pattern, bool case_sensitive, std::string_view line);

}  // namespace zamp::viewer
