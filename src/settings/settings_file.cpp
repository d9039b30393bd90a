#include "settings/settings_file.h"

#include <array>
#include <string>

#include "platform/files/dos_files.h"
#include "platform/files/drive_table.h"
#include "platform/screen/video.h"
#include "settings/browser_settings.h"
#include "settings/collection_dir.h"
#include "settings/colour_sets.h"
#include "settings/machine.h"
#include "ui/screen_writer.h"
#include "util/case_tables.h"
#include "util/file_checks.h"
#include "util/locate.h"
#include "util/paths.h"
#include "util/setting_line.h"
#include "util/short_string.h"
#include "util/text_fit.h"

namespace zamp::settings {
namespace {

using util::Cut;
using util::kMaxPath;

constexpr std::string_view kIniName = "KORVEL.INI";
constexpr std::string_view kConfigFolder = "korvel";
constexpr std::uint8_t kSearchingAttr = 0x0F;  // white on black
constexpr char kCtrlZ = 0x1A;                  // the end of a text file
// The 80-column colour mode with the 8-by-8 font: 43 lines on EGA, 50 on VGA.
constexpr std::uint16_t kMode43Or50 = platform::kModeColour80 | platform::kFont8x8;

bool IsYes(std::string_view v) { return v == "YES" || v == "TRUE"; }
const char* YesNo(bool on) { return on ? "YES" : "NO"; }

// A ZAMPDIR or EXTRACTDIR value: itself when it is a directory (in its form
// through the drives when it is longer than a path string; a folder that no
// drive holds in 79 characters is reached through a drive of its own, as a
// deep collection's form on C: that the file keeps), else the current
// directory. A value that fits nowhere is no directory: cut, it would name
// another.
std::string DirectoryValue(std::string_view value) {
  if (util::PathIsDirectory(value)) return util::FitPath(value);
  std::string reached;
  if (value.size() > kMaxPath && platform::ReachFolder(value, reached) == platform::kDosOk) return reached;
  return CurrentDirectory();
}

// A TEXTEXT or PRINTER value cut to its length, without the blanks the cut
// may leave at its end: the saved line would lose them when it is read back
// (lines are trimmed), so the setting would not survive saving. A value left
// empty is no value.
std::string CutValue(std::string_view value, std::size_t length) {
  return util::StripTrailing(Cut(value, length));
}

// 43/50 lines need an EGA or VGA adapter (classes 3 to 6); CGA, MDA and
// MCGA have no 8-by-8 font mode.
bool AdapterHas8x8Font() {
  const std::uint8_t adapter = Machine().adapter_type();
  return adapter >= ui::kAdapterEgaMono && adapter <= ui::kAdapterVgaColour;
}

// Reads a file as the run-time library reads a text file line by line: a line
// ends at CR LF, a lone LF or a lone CR; a Ctrl-Z ends the file. Each line is
// handed over cut to 255 characters (the rest of it is skipped).
template <typename LineFn>
void ForEachLine(platform::FileHandle file, LineFn&& take) {
  std::array<char, 4096> block{};
  std::string line;
  bool pending = false;  // line holds characters of an unfinished line
  bool after_cr = false;
  for (;;) {
    std::uint32_t got = 0;
    if (platform::ReadFile(file, block.data(), block.size(), got) != platform::kDosOk || got == 0) break;
    for (std::uint32_t i = 0; i < got; ++i) {
      const char c = block[i];
      if (c == kCtrlZ) {
        if (pending) take(line);
        return;
      }
      if (c == '\n' && after_cr) {
        after_cr = false;
        continue;
      }
      after_cr = (c == '\r');
      if (c == '\r' || c == '\n') {
        take(line);
        line.clear();
        pending = false;
        continue;
      }
      if (line.size() < util::kMaxText) line += c;
      pending = true;
    }
  }
  if (pending) take(line);
}

// One line of the file, as the key table says.
void ApplySettingLine(std::string_view line) {
  std::string key;
  std::string value;
  util::ParseSettingLine(line, key, value);
  if (key.empty()) return;
  value = util::UpperText(value);
  BrowserSettings& s = Settings;
  if (key == "COLOR") {
    if (const ColourSet* set = ColourSetNamed(value)) ApplyColourSet(*set);
  } else if (key == "43/50") {
    if (IsYes(value) && AdapterHas8x8Font()) platform::SetTextMode(kMode43Or50);
  } else if (key == "SORT") {
    switch (value.empty() ? '\0' : value[0]) {
      case 'D': s.SortOrder = kSortDate; break;
      case 'F': s.SortOrder = kSortFrom; break;
      case 'N': s.SortOrder = kSortNumber; break;
      case 'S': s.SortOrder = kSortSubject; break;
      default: break;
    }
  } else if (key == "TEXTEXT") {
    if (std::string v = CutValue(value, kTextExtChars); !v.empty()) s.TextExt = v;
  } else if (key == "EXTRACTDIR") {
    s.ExtractDir = DirectoryValue(value);
  } else if (key == "PRINTER") {
    if (std::string v = CutValue(value, kPrinterChars); !v.empty()) s.Printer = v;
  } else if (key == "ZAMPDIR") {
    s.ZampDir = DirectoryValue(value);
  } else if (key == "ZAMPADDS") {
    if (value == "NO" || value == "FALSE") s.ZampAdds = false;
  } else if (key == "SHOWSTATS") {
    if (IsYes(value)) s.ShowStats = true;
  }
  // USEPKUNZIP and every other key: no effect.
}

// True when the user may write the file or directory `name`.
bool MayWrite(std::string_view name) {
  std::uint8_t attr = 0;
  return platform::GetFileAttributes(name, attr) == platform::kDosOk &&
         (attr & platform::kAttrReadOnly) == 0;
}

// The DOS form of a host path below the drive root, its names spelled as
// they are (a folder made from it keeps the host's lower case); empty for a
// path outside the drive or one longer than a path may be.
std::string DosSpelling(std::string_view host) {
  const std::string& root = platform::DriveRoot();
  if (host.substr(0, root.size()) != root) return {};
  std::string rest(host.substr(root.size()));
  if (!rest.empty() && rest[0] != '/') return {};
  std::string dos = "C:" + rest;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  if (dos.size() == 2) dos += '\\';
  return dos.size() <= kMaxPath ? dos : std::string();
}

// $XDG_CONFIG_HOME (only an absolute value counts), else ~/.config, as a DOS
// path; empty when neither is known.
std::string ConfigHome() {
  std::string base = GetEnvVar("XDG_CONFIG_HOME");
  if (base.empty() || base[0] != '/') {
    std::string home = GetEnvVar("HOME");
    if (home.empty() || home[0] != '/') return {};
    while (!home.empty() && home.back() == '/') home.pop_back();
    base = home + "/.config";
  }
  return DosSpelling(base);
}

// The configuration folder that is to hold `ini`, made (with ~/.config)
// when it is missing; other places are left alone.
void MakeSettingsFolder(std::string_view ini) {
  const std::string folder = SettingsFolder();
  if (folder.empty() || util::DropTrailingBackslash(util::DirPart(ini)) != folder) return;
  const std::string home = ConfigHome();
  if (!util::PathIsDirectory(home)) platform::MakeDirectory(home);
  if (!util::PathIsDirectory(folder)) platform::MakeDirectory(folder);
}

}  // namespace

std::string SettingsFolder() {
  const std::string home = ConfigHome();
  if (home.empty()) return {};
  // Joined as it stands: the path rules would read ".config" as a file name.
  const std::string folder = home + (home.back() == '\\' ? "" : "\\") + std::string(kConfigFolder);
  return folder.size() <= kMaxPath ? folder : std::string();
}

std::string SettingsFilePlace() {
  const std::string dir = util::DirPart(platform::ProgramPath());
  const std::string beside = util::JoinPathUncut(dir, kIniName);
  const bool at_root = dir.size() <= 3;  // "C:\": never the root of the file system
  if (!at_root && beside.size() <= kMaxPath &&
      (util::IsPlainFile(beside) ? MayWrite(beside) : MayWrite(dir))) {
    return beside;
  }
  const std::string folder = SettingsFolder();
  if (folder.empty() || folder.size() + 1 + kIniName.size() > kMaxPath) return {};
  return folder + "\\" + std::string(kIniName);
}

void LocateSettingsFile(bool show_search) {
  if (util::IsPlainFile(Settings.IniPath)) {
    // The file read is the file written back, whatever the current
    // directory is by then.
    Settings.IniPath = platform::ExpandPath(Settings.IniPath);
    return;
  }
  if (show_search) ui::WriteAt(platform::ScreenRows, 1, kSearchingAttr, kSearchingText);
  Settings.IniPath = SettingsFilePlace();
}

void LoadSettings() {
  BrowserSettings& s = Settings;
  s.ZampDir = CurrentDirectory();
  s.ExtractDir = s.ZampDir;
  LocateSettingsFile(true);
  if (!util::IsPlainFile(s.IniPath)) {
    // The guess starts from nothing: starting from the current directory
    // would reduce it to its parent when nothing better is found.
    std::string guess;
    FindCollectionDir(guess);
    s.ZampDir = guess;
    return;
  }
  ApplyColourSet(kCyanSet);
  s.ZampAdds = true;
  s.ShowStats = false;
  s.TextExt = "PAS";
  s.Printer = "LPT1";
  s.SortOrder = kSortNumber;

  platform::FileHandle file = platform::kNoHandle;
  if (platform::OpenFile(s.IniPath, platform::OpenMode::kRead, platform::ShareMode::kDenyNone, file) !=
      platform::kDosOk) {
    return;
  }
  ForEachLine(file, [](const std::string& line) { ApplySettingLine(line); });
  platform::CloseFile(file);
}

// A ZAMPDIR or EXTRACTDIR line. A folder reached through a drive given in
// this run (D:\ for a deep folder) is written in its form on C:, which the
// next run reaches again, where the line can be read back whole.
std::string FolderLine(std::string_view key, const std::string& dir) {
  const std::string kept = std::string(key) + util::EnsureBackslash(dir);
  const std::string on_c = std::string(key) + platform::FormOnDriveC(util::EnsureBackslash(dir));
  return on_c.size() <= util::kMaxText ? on_c : kept;
}

void SaveSettings() {
  LocateSettingsFile(false);
  const BrowserSettings& s = Settings;
  MakeSettingsFolder(s.IniPath);
  platform::FileHandle file = platform::kNoHandle;
  if (platform::CreateFile(s.IniPath, file) != platform::kDosOk) return;
  const std::string lines[] = {
      "COLOR=" + std::string(ColourSetName(s.ColourSet[0])),
      std::string("43/50=") + YesNo(platform::Font8x8Active()),
      std::string("SORT=") + SortName(s.SortOrder),
      "TEXTEXT=" + s.TextExt,
      FolderLine("EXTRACTDIR=", s.ExtractDir),
      "PRINTER=" + s.Printer,
      FolderLine("ZAMPDIR=", s.ZampDir),
      std::string("ZAMPADDS=") + YesNo(s.ZampAdds),
      std::string("SHOWSTATS=") + YesNo(s.ShowStats),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  std::uint32_t done = 0;
  platform::WriteFile(file, text.data(), static_cast<std::uint32_t>(text.size()), done);
  platform::CloseFile(file);
}

}  // namespace zamp::settings
