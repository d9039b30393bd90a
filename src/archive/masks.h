#pragma once
// MaskList: DOS name patterns with "?" and "*" that select the files to add
// and the members to delete.
#include <cstdint>
#include <string_view>

#include "util/short_string.h"

namespace zamp::archive {

struct MaskEntry {
  std::uint8_t* dir = nullptr;  // heap short string: directory, upper case, with its trailing "\"
  util::ShortString<8> name;    // name pattern
  util::ShortString<4> ext;     // extension pattern without the dot, at most 3 used
  MaskEntry* next = nullptr;
};

struct MaskList {
  MaskEntry* first = nullptr;
  MaskEntry* last = nullptr;
};

// Appends a mask made from `text` ("/" taken as "\", upper-cased). In pattern
// mode an empty name or extension matches any, "*" fills the rest with "?",
// and a bare "." means "no extension". False when memory runs out.
bool AddMask(std::string_view text, MaskList& list, bool pattern_mode);
// True when the list is empty or one entry matches `name`.
bool MatchesMasks(std::string_view name, const MaskList& list);
// Frees every entry; the list is empty afterwards.
void FreeMasks(MaskList& list);

// The directory text of an entry ("" when it has none).
std::string_view MaskDir(const MaskEntry& entry);

}  // namespace zamp::archive
