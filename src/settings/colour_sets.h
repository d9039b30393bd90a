#pragma once
// The colour sets: the nine attributes, colour 1 to colour 9, that every
// screen picks by number. Colour 1 is the main window colour.
#include <array>
#include <cstdint>
#include <string_view>

namespace zamp::settings {

// Colour 1 is element 0.
using ColourSet = std::array<std::uint8_t, 9>;

// The six named sets of KORVEL.INI, colour 1 to colour 9.
inline constexpr ColourSet kLightGraySet = {0x78, 0x78, 0x70, 0x7F, 0x7E, 0x2F, 0x3F, 0x38, 0x3F};
inline constexpr ColourSet kBlueSet = {0x1F, 0x1F, 0x13, 0x1F, 0x1E, 0x7F, 0x78, 0x38, 0x3F};
inline constexpr ColourSet kCyanSet = {0x3F, 0x3F, 0x31, 0x3F, 0x3E, 0x7F, 0x78, 0x38, 0x3F};
inline constexpr ColourSet kGreenSet = {0x2F, 0x2F, 0x20, 0x2F, 0x2E, 0x7F, 0x78, 0x28, 0x2F};
inline constexpr ColourSet kMagentaSet = {0x5F, 0x5F, 0x50, 0x5F, 0x5E, 0x7F, 0x78, 0x38, 0x3F};
inline constexpr ColourSet kRedSet = {0x4F, 0x4F, 0x47, 0x4F, 0x4E, 0x7F, 0x78, 0x38, 0x3F};
// Has no name in the file: it replaces any chosen set on a monochrome display.
inline constexpr ColourSet kMonochromeSet = {0x70, 0x7F, 0x70, 0x7F, 0x7E, 0x0F, 0x7F, 0x7E, 0x7F};

// The named set of a KORVEL.INI COLOR value (upper case), or nullptr.
const ColourSet* ColourSetNamed(std::string_view name);

// The name written back for a colour 1: the set whose colour 1 it is
// (78 LIGHTGRAY, 1F BLUE, 3F CYAN, 4F RED, 5F MAGENTA, 2F GREEN), else "".
std::string_view ColourSetName(std::uint8_t colour1);

// True on a monochrome display: an EGA, VGA or MCGA adapter driving a
// monochrome monitor (adapter classes 3, 5, 7), or BIOS video mode 7.
bool DisplayIsMonochrome();

// Makes set (the monochrome set on a monochrome display) the current colour
// set, and gives the package list the current SortOrder as its sort key.
void ApplyColourSet(const ColourSet& set);

// Colour n (1 to 9) of the current set; colour 1 for any other n.
std::uint8_t Colour(int n);

}  // namespace zamp::settings
