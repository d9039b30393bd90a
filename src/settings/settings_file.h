#pragma once
// KORVEL.INI, the browser's configuration file: read at start-up and written
// at the end, in browser mode only.
//
// Lines of key=value ended by CR LF. A line is taken apart by
// util::ParseSettingLine (comments removed, the line trimmed, split at the
// first "=", key upper-cased); the value is upper-cased here. Blanks on either
// side of "=" therefore make the key or value unknown and the line is ignored.
// Unknown keys and values are ignored without a message; of a repeated key the
// last valid line wins.
//
// The file written has exactly these nine lines, in this order (the values
// are examples):
//   COLOR=CYAN
//   43/50=NO
//   SORT=NUMBER
//   TEXTEXT=PAS
//   EXTRACTDIR=C:\OUT\    (a directory always ends in a backslash)
//   PRINTER=LPT1
//   ZAMPDIR=C:\ZAMP\      (likewise)
//   ZAMPADDS=YES
//   SHOWSTATS=NO
// Comments and other lines of the old file are not kept.
#include <string_view>

namespace zamp::settings {

// The text shown on the last screen row while LoadSettings looks for the file.
inline constexpr std::string_view kSearchingText = "..Searching for ZAMP ..";

// Leaves Settings.IniPath alone when it names a plain file; otherwise (after
// showing kSearchingText when show_search is set) looks for "KORVEL.EXE" with
// util::LocateFile and makes IniPath the full path of KORVEL.INI beside it
// (in the root of the current drive when the program is nowhere).
void LocateSettingsFile(bool show_search);

// ZampDir and ExtractDir become the current directory; without a KORVEL.INI
// the collection directory is guessed (FindCollectionDir from an empty text)
// and every other setting keeps its value. A file that is there sets the
// defaults of a present file (CYAN colours, SortOrder 0, TextExt "PAS",
// Printer "LPT1", ZampAdds on, ShowStats off), then applies its lines in
// order.
void LoadSettings();

// Writes the nine lines to the located file; a file that cannot be created
// is passed over silently.
void SaveSettings();

}  // namespace zamp::settings
