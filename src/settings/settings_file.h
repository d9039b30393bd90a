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
#include <string>
#include <string_view>

namespace zamp::settings {

// The text shown on the last screen row while LoadSettings looks for the file.
inline constexpr std::string_view kSearchingText = "..Searching for ZAMP ..";

// The user's configuration folder of the browser: $XDG_CONFIG_HOME/korvel
// (only an absolute XDG_CONFIG_HOME counts), else ~/.config/korvel, as a DOS
// path; empty when neither is known or it lies outside the drive.
std::string SettingsFolder();

// Where KORVEL.INI belongs when the current directory holds none: beside the
// running program where the user may write there (the file, or the folder
// while there is no file), else in SettingsFolder(). Never in the root of the
// drive, and found without walking the drive; empty when there is no place.
std::string SettingsFilePlace();

// When Settings.IniPath names a plain file (KORVEL.INI of the current
// directory, or the file located before) it becomes its full path; otherwise (after
// showing kSearchingText when show_search is set: the collection directory
// is then guessed, which may walk the drive) IniPath becomes
// SettingsFilePlace().
void LocateSettingsFile(bool show_search);

// ZampDir and ExtractDir become the current directory; without a KORVEL.INI
// the collection directory is guessed (FindCollectionDir from an empty text)
// and every other setting keeps its value. A file that is there sets the
// defaults of a present file (CYAN colours, SortOrder 0, TextExt "PAS",
// Printer "LPT1", ZampAdds on, ShowStats off), then applies its lines in
// order.
void LoadSettings();

// Writes the nine lines to the located file, making the configuration folder
// when the file goes there; a file that cannot be created is passed over
// silently.
void SaveSettings();

}  // namespace zamp::settings
