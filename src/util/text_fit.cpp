/*
 * Strips and pads texts, with Limit bringing widths into 0 to 255, so a negative width acts as 0.
 * FitLeft and FitRight produce exactly the limited width, and FitCentre and ZeroFillRight are
 * built from them. PadWith instead keeps a text longer than the width, up to 255 characters.
 */
#include "util/text_fit.h"

#include <algorithm>

#include "util/short_string.h"

namespace zamp::util {
namespace {

// A width or count as the 0..255 a short string can hold.
std::size_t Limit(int n) { return static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(kMaxText))); }

}  // namespace

std::string RepeatChar(char ch, int count) { return std::string(Limit(count), ch); }

bool IsBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string StripLeading(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : Cut(s.substr(first));
}

std::string StripTrailing(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : Cut(s.substr(0, last + 1));
}

std::string StripBoth(std::string_view s) { return StripLeading(StripTrailing(s)); }

std::string FitLeft(std::string_view s, int width) {
  const std::size_t w = Limit(width);
  std::string out(s.substr(0, std::min(s.size(), w)));
  out.resize(w, ' ');
  return out;
}

std::string FitRight(std::string_view s, int width) {
  const std::size_t w = Limit(width);
  // Returning here for a text that fills the width also keeps the subtraction below from wrapping.
  if (s.size() >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), ' ') + std::string(s);
}

std::string FitCentre(std::string_view s, int width) {
  const std::string t = StripBoth(s);
  // Division truncates toward zero, as the margin rule expects for texts
  // longer than the width.
  const int right = (width - static_cast<int>(t.size()) + 1) / 2;
  // For ABC in width 10, right is 4: FitRight gives 3 blanks and ABC, then FitLeft adds the 4 on
  // the right. For a text longer than the width, right is 0 or less, so both calls keep its first
  // characters.
  return FitLeft(FitRight(t, width - right), width);
}

std::string PadWith(std::string_view s, char ch, int width) {
  std::string out = Cut(s);
  if (out.size() < Limit(width)) out.resize(Limit(width), ch);
  return out;
}

std::string PadSpaces(std::string_view s, int width) { return PadWith(s, ' ', width); }

std::string ZeroFillRight(std::string_view s, int width) {
  std::string out = FitLeft(s, width);
  // Leading blanks change too: " 5" in width 4 gives 0500.
  std::replace(out.begin(), out.end(), ' ', '0');
  return out;
}

std::string BlankDefault(std::string_view s, std::string_view fallback) {
  return IsBlank(s) ? Cut(fallback) : Cut(s);
}

}  // namespace zamp::util
