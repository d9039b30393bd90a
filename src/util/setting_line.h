#pragma once
// The key=value lines of the settings file.
#include <string>
#include <string_view>

namespace zamp::util {

// Splits a settings line into its key (upper case) and value.
//
// ";" and "[" open a comment and "]" closes one; a comment runs to its
// closing bracket or to the end of the line and is removed (so a section line
// such as [Colors] gives an empty key and value). Blanks around the rest are
// stripped; the key is the text before the first "=", the value the text after
// it. Blanks next to the "=" stay in key and value. A closing bracket with no
// opening one before it stays in the text.
void ParseSettingLine(std::string_view line, std::string& key, std::string& value);

}  // namespace zamp::util
