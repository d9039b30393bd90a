#pragma once
// The settings module's start-up and shut-down.
//
// SettingsStartup is the last module start-up of the program; it inserts
// SettingsShutdown into the exit chain, so that shut-down runs first at
// program end, before the exit procedures of the modules started earlier.
namespace zamp::settings {

// In this order: SettingsShutdown into the exit chain; PackageList created
// with SortOrder as its sort mode; SavedVideoMode; in browser mode
// LoadSettings; a ZAMP environment variable naming a directory overrides
// ZampDir (full path with a trailing "\"); StartDir; PrinterNumber from the
// printer module and TextExt without "*" and "."; the printer selection;
// the monochrome set on a monochrome display; the member buffer.
void SettingsStartup();

// In this order: every window closed without effects; in browser mode
// SaveSettings; PackageList and the member buffer released; the video mode
// SavedVideoMode restored and the normal cursor shown; back to StartDir.
void SettingsShutdown();

// The printer selection of start-up: a Printer of "LPT1" to "LPT3" selects
// that port when the BIOS reports at least that many printers (and more than
// one); otherwise PrinterNumber becomes 1 (or stays as the printer module
// chose it when the Printer text names no port). Printer is then rewritten
// as "LPT" and PrinterNumber.
void SelectSettingsPrinter();

}  // namespace zamp::settings
