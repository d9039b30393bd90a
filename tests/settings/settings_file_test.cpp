// KORVEL.INI: what each line does when loaded, where the file is found, and
// the nine lines written back.
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <functional>
#include <string>

#include "platform/screen/screen_dump.h"
#include "settings/colour_sets.h"
#include "settings_fixture.h"
#include "util/short_string.h"

namespace zamp::settings {
namespace {

using testing::SettingsTest;

class SettingsFileTest : public SettingsTest {};

// What a present file gives before any of its lines: the CYAN set and the
// defaults; the two directories are the current one (the drive's root).
BrowserSettings PresentFileDefaults() {
  BrowserSettings s;
  s.ColourSet = kCyanSet;
  s.ZampDir = "C:\\";
  s.ExtractDir = "C:\\";
  return s;
}

// The settings a file sets, as LoadSettings left them, against want.
void ExpectLoaded(const BrowserSettings& want) {
  const BrowserSettings& got = Settings;
  EXPECT_EQ(got.ColourSet, want.ColourSet);
  EXPECT_EQ(got.SortOrder, want.SortOrder);
  EXPECT_EQ(got.TextExt, want.TextExt);
  EXPECT_EQ(got.Printer, want.Printer);
  EXPECT_EQ(got.ZampAdds, want.ZampAdds);
  EXPECT_EQ(got.ShowStats, want.ShowStats);
}

TEST_F(SettingsFileTest, EachLineActsAsItsKeySays) {
  drive_.MakeDir("zamp");
  struct Row {
    std::string ini;
    std::function<void(BrowserSettings&)> change;  // applied to PresentFileDefaults
  };
  const std::string long_tail(300, 'x');
  const Row rows[] = {
      {"", [](BrowserSettings&) {}},
      {"; a comment line\r\n[Colors]\r\n{ more }\r\n", [](BrowserSettings&) {}},
      {"COLOR=BLUE\r\n", [](BrowserSettings& s) { s.ColourSet = kBlueSet; }},
      {"color=magenta ; the value is upper-cased, the comment dropped\r\n",
       [](BrowserSettings& s) { s.ColourSet = kMagentaSet; }},
      {"  COLOR=GREEN  \r\n", [](BrowserSettings& s) { s.ColourSet = kGreenSet; }},
      // Only the whole line is trimmed: blanks beside "=" spoil key and value.
      {"COLOR = BLUE\r\nCOLOR =RED\r\nCOLOR= RED\r\n", [](BrowserSettings&) {}},
      {"COLOR=RED\r\nCOLOR=PINK\r\n", [](BrowserSettings& s) { s.ColourSet = kRedSet; }},
      {"COLOR=RED\r\nCOLOR=LIGHTGRAY", [](BrowserSettings& s) { s.ColourSet = kLightGraySet; }},
      {"SORT=SUBJECT", [](BrowserSettings& s) { s.SortOrder = 2; }},
      {"SORT=subject", [](BrowserSettings& s) { s.SortOrder = 2; }},
      {"SORT=S", [](BrowserSettings& s) { s.SortOrder = 2; }},
      {"SORT=FROM", [](BrowserSettings& s) { s.SortOrder = 1; }},
      {"SORT=Dated", [](BrowserSettings& s) { s.SortOrder = 3; }},
      {"SORT=DATE\r\nSORT=TITLE\r\nSORT=\r\nSORT", [](BrowserSettings& s) { s.SortOrder = 3; }},
      {"SORT=DATE\r\nSORT=NUMBER", [](BrowserSettings&) {}},
      {"TEXTEXT=*.txt", [](BrowserSettings& s) { s.TextExt = "*.TXT"; }},
      {"TEXTEXT=ABCDEFGHIJ", [](BrowserSettings& s) { s.TextExt = "ABCDEFGH"; }},
      {"TEXTEXT=", [](BrowserSettings&) {}},
      // The cut leaves no blank at the end, which a saved line would lose.
      {"TEXTEXT=ABCDEFG HIJ", [](BrowserSettings& s) { s.TextExt = "ABCDEFG"; }},
      {"TEXTEXT=        X", [](BrowserSettings&) {}},
      {"PRINTER=lpt2", [](BrowserSettings& s) { s.Printer = "LPT2"; }},
      {"PRINTER=PRN12345", [](BrowserSettings& s) { s.Printer = "PRN1"; }},
      {"PRINTER=", [](BrowserSettings&) {}},
      {"PRINTER=LPT 2", [](BrowserSettings& s) { s.Printer = "LPT"; }},
      {"ZAMPADDS=FALSE", [](BrowserSettings& s) { s.ZampAdds = false; }},
      {"ZAMPADDS=NO\r\nZAMPADDS=YES", [](BrowserSettings& s) { s.ZampAdds = false; }},
      {"SHOWSTATS=TRUE", [](BrowserSettings& s) { s.ShowStats = true; }},
      {"SHOWSTATS=ON", [](BrowserSettings&) {}},
      {"ZAMPDIR=c:/zamp\r\nEXTRACTDIR=C:\\ZAMP\\", [](BrowserSettings& s) {
         s.ZampDir = "C:/ZAMP";
         s.ExtractDir = "C:\\ZAMP\\";
       }},
      {"ZAMPDIR=C:\\ZAMP\r\nZAMPDIR=C:\\NOWHERE\r\nEXTRACTDIR=KORVEL.INI", [](BrowserSettings&) {}},
      // A value past 79 characters is taken by its full path, never cut: its
      // first 79 characters (C:\ZAMP and backslashes) name another directory.
      {"ZAMPDIR=C:\\ZAMP" + std::string(72, '\\') + "NOWHERE", [](BrowserSettings&) {}},
      {"EXTRACTDIR=C:\\ZAMP" + std::string(72, '\\') + "SUB\\..",
       [](BrowserSettings& s) { s.ExtractDir = "C:\\ZAMP"; }},
      {"USEPKUNZIP=YES\r\nUNKNOWN=1\r\n=BLUE", [](BrowserSettings&) {}},
      // Lines may end in LF or CR alone; Ctrl-Z ends the file.
      {"COLOR=BLUE\nSORT=F\rTEXTEXT=INC", [](BrowserSettings& s) {
         s.ColourSet = kBlueSet;
         s.SortOrder = 1;
         s.TextExt = "INC";
       }},
      {"COLOR=BLUE\x1ASORT=F\r\n", [](BrowserSettings& s) { s.ColourSet = kBlueSet; }},
      // A line is cut to 255 characters; its rest is not read as a line.
      {"COLOR=BLUE;" + long_tail + "SORT=F\r\nTEXTEXT=ASM",
       [](BrowserSettings& s) {
         s.ColourSet = kBlueSet;
         s.TextExt = "ASM";
       }},
      {std::string(260, ' ') + "SORT=F\r\n", [](BrowserSettings&) {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("KORVEL.INI: " + util::Printable(row.ini));
    Settings = BrowserSettings{};
    WriteIni(row.ini);
    LoadSettings();
    BrowserSettings want = PresentFileDefaults();
    row.change(want);
    ExpectLoaded(want);
    EXPECT_EQ(Settings.ZampDir, want.ZampDir);
    EXPECT_EQ(Settings.ExtractDir, want.ExtractDir);
    EXPECT_EQ(Settings.IniPath, "C:\\KORVEL.INI");
  }
}

// The package list takes SortOrder only when a colour set is applied: a SORT
// line after the last COLOR line (as written back) does not reach it.
TEST_F(SettingsFileTest, PackageListSortKeyIsSortOrderAtTheLastColourLine) {
  struct Row {
    const char* ini;
    std::uint8_t sort_order;
    archive::SortMode list_sort;
  };
  const Row rows[] = {
      {"COLOR=BLUE\r\nSORT=FROM\r\n", 1, archive::SortMode::kFileOrder},
      {"SORT=FROM\r\nCOLOR=BLUE\r\n", 1, archive::SortMode::kByFrom},
      {"SORT=DATE\r\nCOLOR=BLUE\r\nSORT=SUBJECT\r\n", 2, archive::SortMode::kByFileDate},
      {"SORT=DATE\r\nCOLOR=PINK\r\n", 3, archive::SortMode::kFileOrder},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    Settings = BrowserSettings{};
    PackageList = archive::NewMemberList();
    WriteIni(row.ini);
    LoadSettings();
    EXPECT_EQ(Settings.SortOrder, row.sort_order);
    EXPECT_EQ(PackageList->sort_mode, row.list_sort);
    archive::DisposeMemberList(PackageList);
    PackageList = nullptr;
  }
}

TEST_F(SettingsFileTest, WithoutAFileTheColoursStayLightGrayAndTheCollectionIsGuessed) {
  // Not found: the file is looked for in the current directory and at its
  // place (beside the program, else the configuration folder), nowhere else.
  drive_.MakeFile("OTHER/KORVEL.INI", "COLOR=BLUE");
  drive_.MakeFile("OTHER/KORVEL.EXE");
  drive_.MakeDir("WORK/HERE");
  drive_.ChangeTo("WORK/HERE");
  platform::SetProgramPath("C:\\APPS\\KORVEL");  // a folder that is not there
  LoadSettings();
  EXPECT_EQ(Settings.ColourSet, kLightGraySet);
  EXPECT_EQ(Settings.SortOrder, 0);
  EXPECT_EQ(Settings.TextExt, "PAS");
  EXPECT_EQ(Settings.IniPath, "C:\\HOME\\.config\\korvel\\KORVEL.INI");
  // No archive anywhere: the current directory itself, not its parent.
  EXPECT_EQ(Settings.ZampDir, "C:\\WORK\\HERE");
  EXPECT_EQ(Settings.ExtractDir, "C:\\WORK\\HERE");
  // The search was announced on the last row, white on black.
  EXPECT_EQ(platform::ScreenRowBytes(25).substr(0, kSearchingText.size()), kSearchingText);
  EXPECT_EQ(platform::CellAttr(25, 1), 0x0F);

  drive_.MakeFile("WORK/ARCHIVES/crt.zmp");
  Settings = BrowserSettings{};
  LoadSettings();
  EXPECT_EQ(Settings.ZampDir, "C:\\WORK\\ARCHIVES\\");
  EXPECT_EQ(Settings.ExtractDir, "C:\\WORK\\HERE");
}

TEST_F(SettingsFileTest, TheFileLivesBesideTheProgramWhereTheUserMayWriteThere) {
  drive_.MakeFile("TOOLS/KORV/korvel");
  drive_.MakeFile("TOOLS/KORV/KORVEL.INI", "COLOR=RED\r\n");
  drive_.MakeDir("WORK");
  drive_.ChangeTo("WORK");
  platform::SetProgramPath("C:\\TOOLS\\KORV\\KORVEL");
  LoadSettings();
  EXPECT_EQ(Settings.IniPath, "C:\\TOOLS\\KORV\\KORVEL.INI");
  EXPECT_EQ(Settings.ColourSet, kRedSet);
  EXPECT_EQ(Settings.ZampDir, "C:\\WORK");

  // Once located, the file is written back there.
  Settings.ColourSet = kGreenSet;
  SaveSettings();
  EXPECT_EQ(drive_.Read("TOOLS/KORV/KORVEL.INI").substr(0, 13), "COLOR=GREEN\r\n");
  EXPECT_FALSE(drive_.Exists("WORK/KORVEL.INI"));

  // Without a file beside it, a folder the user may write gets one.
  drive_.MakeFile("BIN/korvel");
  platform::SetProgramPath("C:\\BIN\\KORVEL");
  Settings = BrowserSettings{};
  LoadSettings();
  SaveSettings();
  EXPECT_EQ(Settings.IniPath, "C:\\BIN\\KORVEL.INI");
  EXPECT_TRUE(drive_.Exists("BIN/KORVEL.INI"));
}

TEST_F(SettingsFileTest, ElseTheFileLivesInTheConfigurationFolderNeverAtTheRoot) {
  struct Row {
    const char* program;      // the program's own path
    const char* xdg;          // XDG_CONFIG_HOME below the drive, or null
    const char* ini;          // where the file is written
  };
  drive_.MakeFile("SHARED/korvel");
  drive_.MakeFile("SHARED/KORVEL.INI", "COLOR=RED\r\n");
  // A folder and a file the user may not write.
  std::filesystem::permissions(drive_.Host("SHARED/KORVEL.INI"), std::filesystem::perms::owner_read);
  drive_.MakeFile("LOCKED/korvel");
  std::filesystem::permissions(drive_.Host("LOCKED"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool root_user = ::geteuid() == 0;  // root may write anything
  const Row rows[] = {
      {"C:\\KORVEL", nullptr, "HOME/.config/korvel/KORVEL.INI"},
      {"C:\\KORVEL", "XDG", "XDG/korvel/KORVEL.INI"},
      {"C:\\KORVEL", "relative/xdg", "HOME/.config/korvel/KORVEL.INI"},
      {"C:\\SHARED\\KORVEL", nullptr,
       root_user ? "SHARED/KORVEL.INI" : "HOME/.config/korvel/KORVEL.INI"},
      {"C:\\LOCKED\\KORVEL", nullptr,
       root_user ? "LOCKED/KORVEL.INI" : "HOME/.config/korvel/KORVEL.INI"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.program) + " " + (row.xdg ? row.xdg : "-"));
    std::filesystem::remove_all(drive_.Host("HOME"));
    std::filesystem::remove_all(drive_.Host("XDG"));
    drive_.MakeDir("HOME");
    testing::ScopedEnv xdg("XDG_CONFIG_HOME",
                           row.xdg == nullptr       ? std::optional<std::string>()
                           : row.xdg[0] == 'r'      ? std::optional<std::string>(row.xdg)
                                                    : std::optional<std::string>(drive_.Host(row.xdg)));
    platform::SetProgramPath(row.program);
    Settings = BrowserSettings{};
    LoadSettings();
    Settings.ColourSet = kBlueSet;
    SaveSettings();
    EXPECT_EQ(drive_.Read(row.ini).substr(0, 12), "COLOR=BLUE\r\n") << Settings.IniPath;
    EXPECT_FALSE(drive_.Exists("KORVEL.INI"));
    // Read back from there at the next start.
    Settings = BrowserSettings{};
    LoadSettings();
    EXPECT_EQ(Settings.ColourSet, kBlueSet);
  }
  std::filesystem::permissions(drive_.Host("LOCKED"), std::filesystem::perms::owner_all);
}

TEST_F(SettingsFileTest, TheWrittenFileHasNineLinesInTheirOrder) {
  drive_.MakeDir("OUT");
  drive_.MakeDir("ZAMP");
  WriteIni("; my settings\r\n[Colors]\r\nCOLOR=BLUE\r\nUSEPKUNZIP=YES\r\nEXTRA=1\r\n");
  BrowserSettings& s = Settings;
  s.ColourSet = kBlueSet;
  s.SortOrder = 2;
  s.TextExt = "TXT";
  s.ExtractDir = "C:\\OUT";
  s.Printer = "LPT2";
  s.ZampDir = "C:\\ZAMP\\";
  s.ZampAdds = false;
  s.ShowStats = true;
  SaveSettings();
  const std::string written =
      "COLOR=BLUE\r\n"
      "43/50=NO\r\n"
      "SORT=SUBJECT\r\n"
      "TEXTEXT=TXT\r\n"
      "EXTRACTDIR=C:\\OUT\\\r\n"
      "PRINTER=LPT2\r\n"
      "ZAMPDIR=C:\\ZAMP\\\r\n"
      "ZAMPADDS=NO\r\n"
      "SHOWSTATS=YES\r\n";
  EXPECT_EQ(drive_.Read("KORVEL.INI"), written);

  // Read back, it gives the same settings (the directories with their "\").
  const BrowserSettings saved = Settings;
  Settings = BrowserSettings{};
  LoadSettings();
  ExpectLoaded(saved);
  EXPECT_EQ(Settings.ExtractDir, "C:\\OUT\\");

  // A colour set without a name (the monochrome one) is written as an empty value.
  Settings.ColourSet = kMonochromeSet;
  Settings.SortOrder = 3;
  SaveSettings();
  const std::string again = drive_.Read("KORVEL.INI");
  EXPECT_EQ(again.substr(0, 8), "COLOR=\r\n");
  EXPECT_NE(again.find("\r\nSORT=DATE\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, AFileThatCannotBeCreatedIsPassedOverSilently) {
  drive_.MakeDir("HOME/.config/korvel/KORVEL.INI");  // a directory in the place of the file
  SaveSettings();
  EXPECT_EQ(Settings.IniPath, "C:\\HOME\\.config\\korvel\\KORVEL.INI");
  EXPECT_TRUE(std::filesystem::is_directory(drive_.Host("HOME/.config/korvel/KORVEL.INI")));
}

// 43/50 lines on a terminal that has 50 rows: only EGA and VGA adapters
// have the 8-by-8 font.
class FontLinesTest : public SettingsTest {
 protected:
  FontLinesTest() : SettingsTest(platform::HeadlessOptions{80, 50, true, false}) {}
};

TEST_F(FontLinesTest, YesSwitchesTo50RowsOnlyOnEgaOrVga) {
  struct Row {
    std::uint8_t adapter;
    const char* value;
    int rows;
  };
  static std::uint8_t adapter = 0;
  const Row rows[] = {
      {ui::kAdapterVgaColour, "YES", 50}, {ui::kAdapterEgaColour, "true", 50},
      {ui::kAdapterVgaColour, "NO", 25},  {ui::kAdapterVgaColour, "ON", 25},
      {ui::kAdapterCga, "YES", 25},       {ui::kAdapterMcgaColour, "YES", 25},
      {ui::kAdapterMda, "YES", 25},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.adapter) + " " + row.value);
    platform::SetTextMode(platform::kModeColour80);
    adapter = row.adapter;
    Machine().adapter_type = [] { return adapter; };
    WriteIni(std::string("43/50=") + row.value + "\r\n");
    LoadSettings();
    EXPECT_EQ(platform::ScreenRows, row.rows);
    EXPECT_EQ(platform::Font8x8Active(), row.rows == 50);
    SaveSettings();
    EXPECT_NE(drive_.Read("KORVEL.INI").find(row.rows == 50 ? "43/50=YES" : "43/50=NO"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace zamp::settings
