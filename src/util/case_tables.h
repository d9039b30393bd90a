#pragma once
// Upper and lower case over code page 437.
//
// UpperChar gives letters that have a capital in code page 437 that capital
// and drops the accent of the others (a-grave becomes A). LowerChar maps A-Z
// and only the eight capitals the code page has (Ç Ä Å É Æ Ö Ü Ñ).
#include <string>
#include <string_view>

namespace zamp::util {

char UpperChar(char c);
char LowerChar(char c);

// UpperChar applied to every character.
std::string UpperText(std::string_view s);

}  // namespace zamp::util
