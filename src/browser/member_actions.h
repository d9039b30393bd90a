#pragma once
// What the browser does with one member: view it, extract it to a file,
// print it. Each reports its own failures on the screen and returns.
#include <string>
#include <string_view>

#include "archive/member_list.h"

namespace zamp::browser {

// The text with a CR put before every LF that has none, so that each line
// of a snippet written on Unix is a line in the viewer.
std::string WithCarriageReturns(std::string_view text);

// The member's text (up to its first Ctrl-Z, lone LFs made CR LF) in the
// file viewer, titled with its subject (its name when it has none). A
// damaged member gets the archive's error text instead.
void ViewMember(std::string_view archive_path, const archive::MemberEntry& member);

// How the question about an existing file was answered.
enum class ExistingFile { kOverwrite, kNewName, kCancel };

// The question shown when `path` exists: O overwrite, N new name, Esc (or C)
// cancel.
ExistingFile AskAboutExistingFile(std::string_view path);

// Writes the member's bytes, exactly, to EXTRACTDIR (the current directory
// when that is not set) as its number with the TEXTEXT extension
// ("0001.PAS"). A file already there is replaced only when the user says so;
// a new name may be given instead. The path written, or "" when nothing was
// (cancelled, or a failure that was shown).
std::string ExtractToFile(std::string_view archive_path, const archive::MemberEntry& member);

// Prints the member's text, line by line as the viewer prints, then a form
// feed, to the printer that PRINTER names. True when it all went out; a
// printer error is shown.
bool PrintMember(std::string_view archive_path, const archive::MemberEntry& member);

}  // namespace zamp::browser
