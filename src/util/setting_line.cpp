#include "util/setting_line.h"

#include <algorithm>

#include "util/case_tables.h"
#include "util/short_string.h"
#include "util/text_fit.h"

namespace zamp::util {

void ParseSettingLine(std::string_view line, std::string& key, std::string& value) {
  std::string text = Cut(line);
  for (char& c : text) {
    if (c == ';' || c == '[') c = '{';
    if (c == ']') c = '}';
  }
  // Each comment runs from its opening bracket to the next closing one, or to
  // the end of the line. A closing bracket before any opening one cannot end
  // a comment and stays in the text.
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{')) {
    const std::size_t close = text.find('}', open);
    text.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
  }
  text = StripBoth(text);
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) {
    key = UpperText(text);
    value.clear();
  } else {
    key = UpperText(text.substr(0, equals));
    value = text.substr(equals + 1);
  }
}

}  // namespace zamp::util
