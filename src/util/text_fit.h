#pragma once
// Blank stripping and fixed-width alignment of texts.
//
// A blank is the space character alone (tabs are not blanks). Results are cut
// to 255 characters.
#include <string>
#include <string_view>

namespace zamp::util {

// count copies of ch; count is limited to 0..255.
std::string RepeatChar(char ch, int count);

// True for an empty text or one made only of blanks.
bool IsBlank(std::string_view s);

// s without its leading blanks, its trailing blanks, or both.
std::string StripLeading(std::string_view s);
std::string StripTrailing(std::string_view s);
std::string StripBoth(std::string_view s);

// s in exactly width characters: left-aligned, right-aligned or centred,
// padded with blanks; a longer s gives its first width characters. FitCentre
// strips s first; an odd remainder puts the extra blank on the right.
std::string FitLeft(std::string_view s, int width);
std::string FitRight(std::string_view s, int width);
std::string FitCentre(std::string_view s, int width);

// s followed by copies of ch up to width; never cut.
std::string PadWith(std::string_view s, char ch, int width);
std::string PadSpaces(std::string_view s, int width);

// FitLeft (s, width) with every blank of the result, inside ones too, as "0".
std::string ZeroFillRight(std::string_view s, int width);

// fallback when s is blank, else s.
std::string BlankDefault(std::string_view s, std::string_view fallback);

}  // namespace zamp::util
