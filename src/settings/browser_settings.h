#pragma once
// The settings record shared with the collection's browser program, and the
// state the settings module keeps for the whole run.
//
// Strings hold at most the number of characters noted; whatever is stored in
// them is cut to that first.
#include <cstdint>
#include <string>

#include "archive/member_list.h"
#include "settings/colour_sets.h"

namespace zamp::settings {

// SortOrder values and their names in KORVEL.INI.
inline constexpr std::uint8_t kSortNumber = 0;   // "NUMBER": file order
inline constexpr std::uint8_t kSortFrom = 1;     // "FROM"
inline constexpr std::uint8_t kSortSubject = 2;  // "SUBJECT"
inline constexpr std::uint8_t kSortDate = 3;     // "DATE"

inline constexpr std::size_t kTextExtChars = 8;
inline constexpr std::size_t kPrinterChars = 4;

struct BrowserSettings {
  settings::ColourSet ColourSet = kLightGraySet;  // colour 1 to colour 9
  std::uint8_t SortOrder = kSortNumber;           // 0..3, the order of member lists
  bool ZampAdds = true;                           // carried and written back only
  bool ShowStats = false;                         // carried and written back only
  std::string TextExt = "PAS";                    // 8; carried and written back
  std::string Printer = "LPT1";                   // 4; the printer port's name
  std::uint8_t PrinterNumber = 1;                 // the selected port, 1 to 3
  std::string ZampDir;                            // 79; the collection directory as configured
  std::string FileZampDir;                        // ZampDir as KORVEL.INI left it, before ZAMP's override
  std::string ExtractDir;                         // 79; carried and written back
  std::string IniPath = "KORVEL.INI";             // 79; relative until located
  std::string StartDir;                           // 79; current directory at start-up
  std::uint16_t SavedVideoMode = 0;               // the video mode at start-up
};

// The one settings record of the run.
extern BrowserSettings Settings;

// The package's member list: created by SettingsStartup with SortOrder as its
// sort mode, filled by the update run, released by SettingsShutdown. Null
// before start-up and after shut-down.
extern archive::MemberList* PackageList;

// Browser mode: the running program's own path contains "KORV". Decided once,
// at the first call.
bool BrowserMode();
// Forgets the decision, so that the next BrowserMode call looks at the
// program's path again (tests set the path first).
void ResetBrowserMode();

// The name of a SortOrder value in KORVEL.INI.
const char* SortName(std::uint8_t sort_order);

// The current directory of the current drive as the system reports it
// ("C:\HOME\ALICE", "C:\" at the root).
std::string CurrentDirectory();

// The value of an environment variable, empty when it is not set.
std::string GetEnvVar(std::string_view name);

}  // namespace zamp::settings
