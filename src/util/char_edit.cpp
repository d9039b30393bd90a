/*
 * Edits text byte by byte, in place except for DeleteChar, which edits and returns a copy that has
 * gone through Cut.
 */
#include "util/char_edit.h"

#include <algorithm>

#include "util/short_string.h"

namespace zamp::util {
namespace {

// A plain char may be signed: 0x81 would turn negative and, as a size, lie far beyond the 256
// bits.
std::size_t Index(char c) { return static_cast<unsigned char>(c); }

}  // namespace

CharSet MakeCharSet(std::string_view chars) {
  CharSet set;
  for (char c : chars) set.set(Index(c));
  return set;
}

std::string DeleteChar(std::string_view s, char ch) {
  std::string out = Cut(s);
  out.erase(std::remove(out.begin(), out.end(), ch), out.end());
  return out;
}

void ReplaceChar(std::string& s, char from, char to) { std::replace(s.begin(), s.end(), from, to); }

void DeleteCharsInSet(std::string& s, const CharSet& set) {
  s.erase(std::remove_if(s.begin(), s.end(), [&set](char c) { return set.test(Index(c)); }),
          s.end());
}

std::string SplitAtChar(std::string& s, char ch) {
  const std::size_t at = s.find(ch);
  std::string head;
  if (at == std::string::npos) {
    head.swap(s);
  } else {
    head = s.substr(0, at);
    // The separator goes too: "a=b=c" split at '=' returns "a" and leaves "b=c".
    s.erase(0, at + 1);
  }
  return head;
}

}  // namespace zamp::util
