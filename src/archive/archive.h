#pragma once
// The archive module: the one *.ZMP archive it works on at a time, and the
// operations that open, create, extract from, add to and delete from it.
//
// Every operation reports through ArchiveStatus (status.h codes) and never
// stops the program. Callers open the archive before ExtractMember, AddFiles
// and DeleteMembers and close it afterwards; ReadDirectory (member_list.h)
// opens it itself. Adding and deleting never change an archive in place: a
// new archive is written beside it and replaces it in one step, so the
// archive's name always holds a complete archive, old or new.
//
// Choices where the format leaves room:
// - A member name over 68 characters is refused with kNameTooLong (19963);
//   a name length byte over 79 in a file, or a header cut off by the end of
//   the file, is a damaged header (9964).
// - A new archive, and every rewritten one, carries a trailer right away
//   (the old one's, or SetNewArchiveTrailer's); the caller's WriteTrailer
//   then updates it in place.
// - The decoder never produces more than a member's UnpackedSize, and gives
//   up (19962) once its input has run dry for a block's worth of zero bits.
// - Files to add are found like DOS finds them: hidden (dot) files are not
//   taken; a file without extension is added under its name without a dot.
// - WriteTrailer refuses (9964) an archive whose last member runs past the
//   file's end, rather than writing the trailer out there.
// - An archive named like its own temporary file (X.)1(, X.)2() is never
//   rewritten (5): the clean-up of leftovers would erase it.
// - ReadDirectory lists at most 65,535 members, the most a 16-bit count
//   holds; past that it stops with 8.
// - Header walks and the copies of unchanged members go through one block of
//   256 KB when the memory budget has room for it beside what the operation
//   needs, else through 4 KB blocks: never a failure for the lack of it.
// - An archive whose members have all gone (the EndMarker and its trailer,
//   130 bytes) is still an archive: it opens, lists no member (19906) and
//   takes members.
// - AddFiles and DeleteMembers refuse (9964) an archive whose member list
//   does not account for its whole file (layout.h), leaving it as it is.
// - The count and title a caller means to write after an add or delete can
//   go into the new archive before it takes the name (SetNextTrailer): the
//   change is then one step, and the bytes are those WriteTrailer would give.
// - AddFiles never adds the archive it rewrites (nor its temporary files),
//   by whatever name or link a mask reaches it: for the masks it is not
//   there, as it was not on DOS while renamed out of the way.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/layout.h"
#include "archive/masks.h"
#include "archive/member_header.h"
#include "archive/member_list.h"
#include "archive/status.h"
#include "archive/trailer.h"

namespace zamp::archive {

// The result of the last archive operation; 0 means success.
extern Status ArchiveStatus;

// Receives the bytes that ExtractMember produces, block by block.
using MemorySink = void (*)(const std::uint8_t* block, std::size_t length);
// Fills the descriptive fields of every new member header (it may set any field).
using HeaderFiller = void (*)(MemberHeader& header);

// ArchiveOptions bits.
inline constexpr std::uint16_t kStorePlainNames = 0x0100;  // members under their name without directory
// OpenArchive opens for reading only, so that an archive the user may read
// but not write (another user's, on a read-only disk) can be listed, tested
// and extracted; a change of such an open archive fails.
inline constexpr std::uint16_t kOpenToRead = 0x0200;

// Opens an existing archive for reading and writing (for reading only with
// the option kOpenToRead) and finds its first
// member header (9965 when there is none in the first 2048 bytes, unless
// the archive has no members: see IsEmptyArchive).
void OpenArchive(std::string_view name);
// An archive without members: the EndMarker followed by its trailer (with
// the banner word), 130 bytes. It opens as an archive whose first header
// position holds the EndMarker; members may be added to it.
bool IsEmptyArchive(std::string_view name);
// Makes a new archive (extension "LZH" added when the name has none) and
// leaves it open; 9963 when a file of that name exists. The name shows up
// only once the first AddFiles has written a complete archive with its
// members and trailer; closing it before that leaves no file behind.
void CreateArchive(std::string_view name);
// Closes the archive if it is open; the close's result. ArchiveStatus is not changed.
Status CloseArchive();
// Whether an archive is open, and its name.
bool ArchiveIsOpen();
std::string_view ArchiveName();
// Where the open archive's first member header starts (0 in the archives
// this module writes; more behind a prefix such as a program stub).
std::uint32_t FirstHeaderOffset();

// The trailer of the open archive; `trailer` gets the defaults first and
// keeps them on any failure (9965 when the banner lacks "MORVAK" or the file
// is too short to hold a trailer), and when ArchiveStatus is not 0 on entry
// (that status stays).
void ReadTrailer(ArchiveTrailer& trailer);
// Writes the trailer after the EndMarker with Banner = ArchiveBanner, the
// caller's Title and `member_count`, and cuts the file there.
void WriteTrailer(const ArchiveTrailer& trailer, std::uint16_t member_count);
// The trailer an archive made by CreateArchive carries until the caller's
// WriteTrailer (defaults unless set), so that a run stopped in between
// leaves the category's title in place.
void SetNewArchiveTrailer(const ArchiveTrailer& trailer);
// The trailer (the Title of `trailer`, `member_count`) that the next
// AddFiles or DeleteMembers on the open archive writes into the new archive
// before it takes the archive's name: the members and the count change in
// one step, and a later WriteTrailer of the same figures changes no byte.
// Without it a rewrite carries the old archive's trailer. Used once;
// dropped by CloseArchive, OpenArchive and CreateArchive.
void SetNextTrailer(const ArchiveTrailer& trailer, std::uint16_t member_count);

// The member's bytes to the memory sink; 19960 for an unknown method, 19962
// when the CRC-16 of the bytes produced differs from the header's.
void ExtractMember(const MemberEntry& entry);

// Every file matching the masks becomes a member, replacing a member of the
// same name; members stay in ascending name order when they were.
void AddFiles(const MaskList& masks);
// AddFiles with a one-entry pattern mask made from `file_name` (8 when that
// mask cannot be made).
void AddFile(std::string_view file_name);
// Removes every member whose name matches a mask.
void DeleteMembers(const MaskList& masks);

// Clears up after rewrites that a killed process left unfinished in the
// directory `dir`: every NAME.)2( (a new archive that never took its name)
// is erased; every NAME.)1( (a second name of the old archive) is erased
// when an archive NAME.* is beside it, else it is the only copy and is
// renamed back to NAME.ZMP. Failures are ignored: what stays is tried again
// next time. A directory too deep for the patterns is left alone.
void RemoveRewriteLeftovers(std::string_view dir);

void SetMemorySink(MemorySink sink);
void SetHeaderFiller(HeaderFiller filler);
void SetArchiveOption(std::uint16_t bit);
void ClearArchiveOption(std::uint16_t bit);
bool TestArchiveOption(std::uint16_t bit);

}  // namespace zamp::archive
