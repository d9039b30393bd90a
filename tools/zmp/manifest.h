#pragma once
// The pack manifest: the snippets of an update package, one a line.
//
//   # comment lines start with "#"; blank lines are skipped
//   title = ZAMP SNIPPETS, FEBRUARY 1995
//   crlf = yes
//   crc/crc16.pas | CRC.ZMP | CRC-16 of a buffer | J. Doe | AFACF224
//   ansi/cursor.pas | ANSI | Cursor keys
//
// Fields are separated by "|" and stripped of surrounding blanks and tabs:
// FILE (relative to the manifest's folder), CATEGORY (the category archive's
// file name; ".ZMP" is added when it has no extension; upper-cased), then the
// optional SUBJECT (at most 40 characters), FROM (at most 35) and KEY
// (1 to 8 hexadecimal digits; default the CRC-32 of the file's bytes).
// Texts are UTF-8 (or code page 437) and stored as code page 437.
// "crlf = yes" stores the snippets of the lines after it as DOS texts (LF
// line ends become CR LF, a Ctrl-Z ends the text; dos_text.h), "crlf = no"
// as they are again (the default).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zamp::zmp {

inline constexpr std::size_t kCategoryCapacity = 12;  // characters of CategoryFile
inline constexpr std::size_t kSubjectCapacity = 40;
inline constexpr std::size_t kFromCapacity = 35;
inline constexpr std::size_t kTitleCapacity = 65;
inline constexpr std::size_t kMaxSnippets = 65535;    // the trailer's member count is 16-bit

struct ManifestEntry {
  int line = 0;                       // 1-based line of the manifest
  std::string file;                   // host path as written
  std::string category;               // code page 437, upper case, with extension
  std::string subject;                // code page 437
  std::string from;                   // code page 437
  std::optional<std::uint32_t> key;   // none: the CRC-32 of the bytes stored
  bool crlf = false;                  // stored as a DOS text
};

struct Manifest {
  std::optional<std::string> title;   // code page 437
  std::vector<ManifestEntry> entries;
};

// Parses a manifest's text. False with one message per wrong line
// ("line 3: ...") in `errors`.
bool ParseManifest(std::string_view text, Manifest& manifest, std::vector<std::string>& errors);

// A snippet text (subject, contributor, title) as stored: code page 437, no
// control characters, at most `capacity` characters. False with a reason
// naming `what` otherwise.
bool SnippetText(std::string_view text, std::size_t capacity, const char* what, std::string& out,
                 std::string& reason);

// A category archive name as stored: upper case, ".ZMP" added when there is
// no extension. False with a reason when it cannot name a category archive.
bool CategoryName(std::string_view text, std::string& category, std::string& reason);

}  // namespace zamp::zmp
