/*
 * Prepares the shared settings and undoes that work at program end. Start-up registers the
 * shut-down procedure before it acquires anything, then fills the Settings record in steps: loaded
 * values first, then what the environment, the printer module and the display override. Shut-down
 * takes the video mode and the directory to return to from that same record.
 */
#include "settings/settings_startup.h"

#include <string>

#include "archive/member_list.h"
#include "archive/status.h"
#include "platform/files/dos_files.h"
#include "platform/run_time/exit_chain.h"
#include "platform/screen/video.h"
#include "settings/archive_errors.h"
#include "settings/browser_settings.h"
#include "settings/colour_sets.h"
#include "settings/machine.h"
#include "settings/member_text.h"
#include "settings/settings_file.h"
#include "ui/printer.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"
#include "util/char_edit.h"
#include "util/file_checks.h"
#include "util/paths.h"
#include "util/short_string.h"

namespace zamp::settings {
namespace {

// The number of parallel printers: the top two bits of the equipment word.
int BiosPrinterCount() { return Machine().equipment_word() >> 14; }

// Between SettingsStartup and SettingsShutdown: shut-down restores only what
// a start-up prepared, and only once.
bool g_started = false;

}  // namespace

void SelectSettingsPrinter() {
  BrowserSettings& s = Settings;
  const std::string& p = s.Printer;
  if (p.size() >= 4 && p.compare(0, 3, "LPT") == 0 && p[3] >= '1' && p[3] <= '3') {
    // An equipment word of 0x8000 gives two printers: "LPT2" then selects port 2, while "LPT3"
    // falls back to 1 and Printer is rewritten as "LPT1".
    const int printers = BiosPrinterCount();
    if (printers > 1) {
      const int port = p[3] - '0';
      if (port > 1 && port <= printers) {
        ui::SelectPrinter(port);
        s.PrinterNumber = static_cast<std::uint8_t>(port);
      } else {
        s.PrinterNumber = 1;
      }
    }
  }
  s.Printer = "LPT" + std::to_string(s.PrinterNumber);
}

void SettingsStartup() {
  BrowserSettings& s = Settings;
  platform::InsertExitProcedure(SettingsShutdown);
  g_started = true;
  PackageList = archive::NewMemberList();
  if (PackageList == nullptr) Fatal(ArchiveFatalText(archive::kOutOfMemory));
  PackageList->sort_mode = static_cast<archive::SortMode>(s.SortOrder);
  s.SavedVideoMode = platform::VideoMode;
  if (BrowserMode()) LoadSettings();
  // Taken before the ZAMP variable can replace ZampDir, so FileZampDir keeps the directory as it
  // stood after loading.
  s.FileZampDir = s.ZampDir;
  const std::string zamp = GetEnvVar("ZAMP");
  if (util::IsDirectory(zamp)) s.ZampDir = util::EnsureBackslash(platform::ExpandPath(zamp));
  s.StartDir = CurrentDirectory();
  // Must precede SelectSettingsPrinter, which leaves this number alone when Printer names no port
  // or fewer than two printers exist.
  s.PrinterNumber = static_cast<std::uint8_t>(ui::PrinterPort() + 1);
  util::DeleteCharsInSet(s.TextExt, util::MakeCharSet("*."));
  SelectSettingsPrinter();
  if (DisplayIsMonochrome()) s.ColourSet = kMonochromeSet;
  AllocateMemberBuffer();
}

void SettingsShutdown() {
  if (!g_started) return;
  // Cleared before the work, so a second call made while shut-down is still running returns at
  // once.
  g_started = false;
  BrowserSettings& s = Settings;
  ui::CloseAllWindowsNow();
  if (BrowserMode()) SaveSettings();
  if (PackageList != nullptr) {
    archive::DisposeMemberList(PackageList);
    PackageList = nullptr;
  }
  ReleaseMemberBuffer();
  platform::SetTextMode(s.SavedVideoMode);
  ui::ShowCursor();
  if (!s.StartDir.empty()) platform::ChangeDirectory(s.StartDir);
}

}  // namespace zamp::settings
