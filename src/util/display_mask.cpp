/*
 * Lays a text out for display in one of two ways chosen by the mask: a comma anywhere in it
 * selects grouping, otherwise the placeholders are filled from left to right.
 */
#include "util/display_mask.h"

#include "util/short_string.h"

namespace zamp::util {
namespace {

bool IsPlaceholder(char c) { return c == '!' || c == '#' || c == '*' || c == '@'; }

std::string GroupThousands(std::string_view text) {
  if (text.size() <= 3) return std::string(text);
  std::string out;
  std::size_t taken = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    out.insert(out.begin(), text[i]);
    if (++taken % 3 == 0) out.insert(out.begin(), ',');
  }
  // A length divisible by three leaves a comma in front: 123456 is built as ,123,456 and becomes
  // 123,456.
  out.erase(0, out.find_first_not_of(','));
  return Cut(out);
}

}  // namespace

std::string ApplyMask(std::string_view text, std::string_view mask) {
  if (mask.find(',') != std::string_view::npos) return GroupThousands(text);
  std::string out = Cut(mask);
  std::size_t next = 0;  // the text character the next placeholder takes
  for (char& c : out) {
    if (!IsPlaceholder(c)) continue;
    c = next < text.size() ? text[next] : ' ';
    ++next;
  }
  return out;
}

}  // namespace zamp::util
