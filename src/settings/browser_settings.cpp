/*
 * Holds the run's settings record and package list pointer, and caches the browser-mode answer on
 * first use.
 */
#include "settings/browser_settings.h"

#include <optional>

#include "platform/files/dos_files_drive.h"

namespace zamp::settings {
namespace {

// The first four letters of the browser program's name.
constexpr std::string_view kBrowserLetters = "KORV";

std::optional<bool> g_browser_mode;

}  // namespace

BrowserSettings Settings;
archive::MemberList* PackageList = nullptr;

bool BrowserMode() {
  if (!g_browser_mode) {
    g_browser_mode = platform::ProgramPath().find(kBrowserLetters) != std::string::npos;
  }
  return *g_browser_mode;
}

void ResetBrowserMode() { g_browser_mode.reset(); }

const char* SortName(std::uint8_t sort_order) {
  switch (sort_order) {
    case kSortFrom: return "FROM";
    case kSortSubject: return "SUBJECT";
    case kSortDate: return "DATE";
    // Values above 3 land here too and are saved as file order.
    default: return "NUMBER";
  }
}

std::string CurrentDirectory() {
  std::string dir;
  platform::GetCurrentDirectory(0, dir);
  return dir;
}

std::string GetEnvVar(std::string_view name) { return platform::GetEnvironment(name); }

}  // namespace zamp::settings
