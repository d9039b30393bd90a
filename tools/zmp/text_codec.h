#pragma once
// Texts between the host and the archives. Archive fields are code page 437
// bytes; the host speaks UTF-8 in its manifests, command lines and terminals.
#include <string>
#include <string_view>

namespace zamp::zmp {

// A host text as code page 437. UTF-8 sequences become the byte that shows
// their character; bytes that are not UTF-8 are taken as code page 437 bytes
// already (a manifest written on DOS). False, with the character that has no
// code page 437 form in `unmapped`, when one cannot be written.
bool HostTextToCp437(std::string_view text, std::string& out, std::string& unmapped);

// A code page 437 text fit for a terminal: every byte that is not printable
// ASCII (control bytes included) is shown as its PC glyph in UTF-8, or as an
// ASCII stand-in when `utf8` is false. No control byte passes through.
std::string TerminalText(std::string_view cp437, bool utf8);

// Whether the terminal's locale (LC_ALL, LC_CTYPE, LANG) speaks UTF-8.
bool LocaleIsUtf8();

}  // namespace zamp::zmp
