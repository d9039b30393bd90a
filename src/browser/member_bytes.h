#pragma once
// A member's bytes, decompressed and checked, for the viewer, extraction,
// printing and the text search.
#include <string>
#include <string_view>

#include "archive/member_list.h"
#include "archive/status.h"

namespace zamp::browser {

// Decompresses `member` of the archive `archive_path` (opened when it is not
// the open one) into `bytes`: 0, or the archive status that stopped it (a bad
// CRC, an unknown method, a damaged file); `bytes` is then empty.
// ArchiveStatus is 0 afterwards.
archive::Status ReadMemberBytes(std::string_view archive_path, const archive::MemberEntry& member,
                                std::string& bytes);

// The member's text: its bytes up to its first Ctrl-Z, as the update program
// loads a member.
std::string_view MemberText(std::string_view bytes);

}  // namespace zamp::browser
