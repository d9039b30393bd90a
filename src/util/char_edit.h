#pragma once
// Deleting, replacing and splitting at single characters.
#include <bitset>
#include <string>
#include <string_view>

namespace zamp::util {

// A set of byte values, indexed by the unsigned byte.
using CharSet = std::bitset<256>;

// The set holding every byte of chars.
CharSet MakeCharSet(std::string_view chars);

// s without any occurrence of ch.
std::string DeleteChar(std::string_view s, char ch);

// Every from in s becomes to.
void ReplaceChar(std::string& s, char from, char to);

// Removes from s every character that belongs to set.
void DeleteCharsInSet(std::string& s, const CharSet& set);

// When ch occurs in s: returns the text before its first occurrence and leaves
// the text after it in s. Otherwise returns s and leaves s empty.
std::string SplitAtChar(std::string& s, char ch);

}  // namespace zamp::util
