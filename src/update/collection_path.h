#pragma once
// Names of category archives inside the collection directory.
//
// A package's categories are outside input: only the file-name part of one
// is used, and a name that can stand for no archive file of its own counts
// as a category without a file (its snippets count as present, nothing is
// written for them). A join with the collection directory that fits in no
// path string, even through the drives, is never cut (it would name another
// file): it ends the run.
#include <string>
#include <string_view>

namespace zamp::archive {
struct MemberEntry;
}

namespace zamp::update {

// True when `name` (a file name without directory) is one of the DOS device
// names CON, PRN, AUX, NUL, COM1 to COM4 and LPT1 to LPT3, with or without
// an extension (CON.ZMP is the console on DOS), in any case.
bool IsDeviceName(std::string_view name);

// The category archive a package member belongs in, or "" when its category
// names no file of its own: empty, "." or "..", a wildcard or a control
// character, a name without an extension (the archive module would create
// it as NAME.LZH and never find it again) or a device name.
std::string CategoryFileOf(const archive::MemberEntry& member);

// JoinPath of the collection directory and `archive_name`; a join that fits
// in no path string (JoinPath then gives none) ends the run with
// "ERROR : NAME path is too long !!". The collection directory the path
// question takes always leaves room for a DOS name, as a drive is given to
// a folder whose form does not.
std::string CollectionArchivePath(std::string_view archive_name);

}  // namespace zamp::update
