#pragma once
// The steps of the update run that change the collection: whether a
// package snippet is already in its category archive, adding it, and
// telling a collection archive from any other file.
//
// Snippets are told apart by their 32-bit Key. Members of a category archive
// are named by number, four digits and ".PAS" (0043.PAS), from the trailer's
// member count. Every archive failure ends the run through
// ReportArchiveStatus; files that exist but are no collection archive are
// never changed.
#include <string>
#include <string_view>

#include "archive/member_header.h"

namespace zamp::viewer {
struct TextBuffer;
}

namespace zamp::update {

// Whether a file of the collection is there and is no directory
// (util::IsPlainFile). A failure to look that is neither "not there" nor
// "access denied" (a device read error) ends the run with its message
// instead of passing for a missing file.
bool IsCollectionFile(std::string_view path);

// After ReadTrailer: true when the trailer passed its check. A trailer that
// could not be read (a device error) ends the run with its message; only
// one that fails its check is taken for an archive without a valid trailer
// (counted member by member, titled from the category table).
bool TrailerRead();

// The quick test: the file can be opened and its first 5 bytes hold "-zm" at
// offsets 2 to 4 (a member header of the archive method starts the file),
// or it is an archive without members (archive::IsEmptyArchive). A file that
// cannot be opened is none; a device error opening or reading it ends the
// run with its message, as IsCollectionFile does.
bool IsCollectionArchive(std::string_view file_name);

// True when the archive already holds a member with the current package
// member's key, and also when `path` is a file that is no collection archive
// (nothing is ever added to such a file). False when there is no such file.
bool AlreadyPresent(std::string_view path);

// Adds `text` as a new member of the archive `path`, creating the archive,
// titled from the category table, when it does not exist. The member gets
// the next number after the trailer's count that no member of the archive
// has yet; an archive whose trailer fails its check is counted member by
// member, one without members counts from 0. The text passes through a file
// of the member's name in the run's work folder (work_folder.h), removed
// afterwards whatever happened. The new count and title are in the new
// archive before it replaces the old one. An archive whose member list does
// not account for its whole file is not rewritten: the run stops with
// "ERROR : BAD ZAMP file format".
void AddSnippet(std::string_view path, viewer::TextBuffer& text);

// The copy of the package member's header that FillNewHeader takes from.
extern archive::MemberHeader HeaderTemplate;

// The header filler of AddSnippet: the new member takes the package
// member's date, time, attributes, key, category, subject, contributor and
// extra text; its name, sizes, method and CRC stay as the add set them.
void FillNewHeader(archive::MemberHeader& header);

// The member name for number n: four digits, zero-filled, and ".PAS".
std::string MemberFileName(int number);

}  // namespace zamp::update
