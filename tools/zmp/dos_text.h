#pragma once
// Unix texts stored as DOS texts, the collection's form of a snippet: lines
// ending in CR LF, the text ending with Ctrl-Z. `zmp a --crlf` and the
// manifest's "crlf = yes" store snippets so; without them the bytes are
// stored as they are.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::zmp {

// Every LF that no CR precedes becomes CR LF, and a Ctrl-Z is added at the
// end when the text does not end with one. A DOS text ending in Ctrl-Z
// comes back as it was.
std::string DosText(std::string_view bytes);

// Writes the DOS text of the file `from` as the new file `to`, with the time
// stamp of `from`; `crc` the CRC-32 of the bytes written (the default key of
// the snippet stored). False with the reason.
bool WriteDosTextCopy(const std::string& from, const std::string& to, std::uint32_t& crc,
                      std::string& error);

}  // namespace zamp::zmp
