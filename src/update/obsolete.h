#pragma once
// Snippets that later packages replaced: their keys, and their removal from
// the collection before the merge.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::update {

struct ObsoleteEntry {
  std::string ArchiveName;  // category archive file name, no directory; blank: no entry
  std::uint32_t Key = 0;    // key of the snippet to delete
};

inline constexpr int kObsoleteEntries = 20;
// Entries 1 to 20 are [0] to [19].
extern std::array<ObsoleteEntry, kObsoleteEntries> ObsoleteTable;

// Every entry empty.
void ClearObsolete();
// Fills entry `number` (1 to 20; other numbers are ignored); the name is cut
// to 79 characters.
void SetObsolete(int number, std::uint32_t key, std::string_view archive_name);
// Fills entries 1 to 5 with the snippets the package replaces.
void FillObsoleteTable();
// Writes its notice on row 17, fills entries 1 to 5 and deletes every listed
// snippet from its archive in the collection directory.
void RemoveObsolete();
// Deletes the first member with `key` from the archive `path`, the new
// archive carrying the trailer's count one lower. The only member goes with
// its archive, erased in one step; an archive found without members is
// erased too. Nothing happens to a missing file or one that is no collection
// archive; an archive whose member list does not account for its whole file
// is left as it is and the run stops ("ERROR : BAD ZAMP file format").
void DeleteByKey(std::string_view path, std::uint32_t key);

inline constexpr std::string_view kObsoleteNotice = " ..  Updating/Deleteing Obsolete Items ..";

}  // namespace zamp::update
