// libFuzzer target for KORVEL.INI. The input's bytes are the file; it is
// loaded, saved, and the saved file is loaded and saved again. What must
// hold:
// - the loaded settings keep their bounds (TEXTEXT 8, PRINTER 4, directories
//   79 characters, each an existing directory) and a named colour set;
// - the saved file is the nine lines in their fixed order, each "KEY=value"
//   ended by CR LF;
// - what was saved loads back to the same settings (the directories gain
//   their trailing backslash), and saving those gives the same file again.
// The drive holds the directories ZAMP, ZAMP\SUB and OUT; the screen can
// show 50 rows, so a 43/50 line changes the text mode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/files/dos_files_drive.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"
#include "settings/browser_settings.h"
#include "settings/colour_sets.h"
#include "settings/settings_file.h"
#include "ui/keyboard.h"
#include "ui/window_stack.h"
#include "util/file_checks.h"
#include "util/paths.h"

namespace {

namespace zs = zamp::settings;
namespace zp = zamp::platform;

[[noreturn]] void Fail(std::string_view what) { zamp::fuzzing::Fail("settings_fuzz", what); }

constexpr const char* kIniPath = "C:\\KORVEL.INI";

struct Loaded {
  zs::ColourSet colours{};
  std::uint8_t sort = 0;
  bool adds = false, stats = false, font = false;
  std::string text_ext, printer, zamp_dir, extract_dir;
};

Loaded Load() {
  zs::Settings = zs::BrowserSettings{};
  zs::Settings.IniPath = kIniPath;
  zp::SetTextMode(zp::kModeColour80);
  zs::LoadSettings();
  const zs::BrowserSettings& s = zs::Settings;
  return {s.ColourSet, s.SortOrder, s.ZampAdds, s.ShowStats, zp::Font8x8Active(),
          s.TextExt,   s.Printer,   s.ZampDir,  s.ExtractDir};
}

std::string Save(const std::string& folder) {
  zs::SaveSettings();
  std::string saved;
  if (!zamp::fuzzing::ReadHostFile(folder + "/KORVEL.INI", saved)) Fail("no file was saved");
  return saved;
}

void CheckBounds(const Loaded& l) {
  if (l.text_ext.size() > zs::kTextExtChars) Fail("TEXTEXT longer than 8");
  if (l.printer.size() > zs::kPrinterChars) Fail("PRINTER longer than 4");
  if (zs::ColourSetName(l.colours[0]).empty()) Fail("the colour set has no name");
  if (l.sort > zs::kSortDate) Fail("sort order out of range");
  for (const std::string* dir : {&l.zamp_dir, &l.extract_dir}) {
    if (dir->size() > 79) Fail("a directory longer than 79");
    if (!zamp::util::PathIsDirectory(*dir)) Fail("a directory setting that is no directory");
  }
}

void CheckLayout(std::string_view saved) {
  static constexpr std::string_view kKeys[] = {"COLOR=",   "43/50=",  "SORT=",     "TEXTEXT=", "EXTRACTDIR=",
                                               "PRINTER=", "ZAMPDIR=", "ZAMPADDS=", "SHOWSTATS="};
  for (std::string_view key : kKeys) {
    if (saved.substr(0, key.size()) != key) Fail("the saved lines are not the nine keys in order");
    const std::size_t end = saved.find("\r\n");
    if (end == std::string_view::npos) Fail("a saved line without CR LF");
    const std::string_view value = saved.substr(key.size(), end - key.size());
    if (value.find_first_of("\r\n\x1A") != std::string_view::npos) Fail("a saved value breaks its line");
    saved.remove_prefix(end + 2);
  }
  if (!saved.empty()) Fail("more than nine lines saved");
}

bool SameSettings(const Loaded& a, const Loaded& b) {
  using zamp::util::EnsureBackslash;
  return a.colours == b.colours && a.sort == b.sort && a.adds == b.adds && a.stats == b.stats &&
         a.font == b.font && a.text_ext == b.text_ext && a.printer == b.printer &&
         EnsureBackslash(a.zamp_dir) == EnsureBackslash(b.zamp_dir) &&
         EnsureBackslash(a.extract_dir) == EnsureBackslash(b.extract_dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zp::HeadlessOptions options;
  options.terminal_rows = 50;
  zp::StartHeadless(options);
  zamp::ui::StartWindowStack();
  zamp::ui::StartKeyboard();
  const std::string& folder = zamp::fuzzing::DriveFolder("settings");
  for (const char* dir : {"/ZAMP", "/ZAMP/SUB", "/OUT"}) mkdir((folder + dir).c_str(), 0755);
  zp::ChangeDirectory("C:\\");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return -1;
  const std::string& folder = zamp::fuzzing::DriveFolder("settings");
  if (!zamp::fuzzing::WriteHostFile(folder + "/KORVEL.INI", data, size)) return 0;

  const Loaded first = Load();
  CheckBounds(first);
  const std::string saved = Save(folder);
  CheckLayout(saved);

  const Loaded again = Load();
  if (!SameSettings(first, again)) Fail("the saved file loads back to other settings");
  if (Save(folder) != saved) Fail("saving the reloaded settings gives another file");
  return 0;
}
