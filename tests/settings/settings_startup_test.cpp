// Start-up and shut-down of the settings module: browser mode, the ZAMP
// variable, the printer choice, the monochrome set, and what shut-down puts
// back.
#include "settings/settings_startup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/dos_files.h"
#include "settings/colour_sets.h"
#include "settings/member_text.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"

namespace zamp::settings {
namespace {

using testing::ScopedEnv;
using testing::SettingsTest;

class SettingsStartupTest : public SettingsTest {
 protected:
  // The lambda captures nothing and reads the static printers_. The count fills the top two bits
  // of the word: 2 gives 0x8000, 3 gives 0xC000. Only 0 to 3 fit; the cast would cut 4 down to 0.
  static void SetPrinters(int n) {
    printers_ = n;
    Machine().equipment_word = [] { return static_cast<std::uint16_t>(printers_ << 14); };
  }
  static inline int printers_ = 3;
};

TEST_F(SettingsStartupTest, BrowserModeLoadsTheFileAtStartAndRewritesItAtExit) {
  // A KORVEL directory in the program path puts the run in browser mode; the fixture's C:\ZAMP9502
  // does not.
  platform::SetProgramPath("C:\\APPS\\KORVEL\\ZAMP9502");
  SetPrinters(2);
  WriteIni("; mine\r\nSORT=FROM\r\nCOLOR=RED\r\nTEXTEXT=*.txt\r\nPRINTER=LPT3\r\nZAMPADDS=NO\r\n");
  drive_.MakeDir("SUB");
  SettingsStartup();
  EXPECT_TRUE(BrowserMode());
  EXPECT_EQ(Settings.ColourSet, kRedSet);
  EXPECT_EQ(Settings.SortOrder, 1);
  ASSERT_NE(PackageList, nullptr);
  EXPECT_EQ(PackageList->sort_mode, archive::SortMode::kByFrom);  // SORT came before COLOR
  EXPECT_EQ(Settings.TextExt, "TXT");  // star and dot removed
  // LPT3 with two printers: port 1.
  EXPECT_EQ(Settings.PrinterNumber, 1);
  EXPECT_EQ(Settings.Printer, "LPT1");
  EXPECT_EQ(Settings.StartDir, "C:\\");
  EXPECT_EQ(Settings.SavedVideoMode, platform::kModeColour80);
  EXPECT_EQ(MemberBufferSize, kMemberBufferStart);

  // The run leaves windows open, the cursor hidden and another directory current.
  ui::OpenWindow(5, 5, 6, 30, 0x1F, 0x1F, 1, 12, ui::kEffectNone);
  ui::HideCursor();
  ASSERT_EQ(platform::ChangeDirectory("C:\\SUB"), platform::kDosOk);
  SettingsShutdown();
  EXPECT_EQ(ui::TopIndex(), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  EXPECT_EQ(platform::CursorShape(), platform::kCursorNormalColour);
  EXPECT_EQ(PackageList, nullptr);
  EXPECT_EQ(MemberBuffer, nullptr);
  // The file is rebuilt from the settings, not patched: the "; mine" line is gone, TEXTEXT and
  // PRINTER appear in corrected form, and keys the input lacked, such as 43/50 and SHOWSTATS, are
  // added.
  EXPECT_EQ(drive_.Read("KORVEL.INI"),
            "COLOR=RED\r\n43/50=NO\r\nSORT=FROM\r\nTEXTEXT=TXT\r\nEXTRACTDIR=C:\\\r\n"
            "PRINTER=LPT1\r\nZAMPDIR=C:\\\r\nZAMPADDS=NO\r\nSHOWSTATS=NO\r\n");

  // Shut-down runs once: the exit chain's call at program end changes nothing.
  ASSERT_EQ(platform::ChangeDirectory("C:\\SUB"), platform::kDosOk);
  // SUB is made current first as a probe: a second full shut-down would go back to C:\.
  SettingsShutdown();
  EXPECT_EQ(CurrentDirectory(), "C:\\SUB");
}

TEST_F(SettingsStartupTest, OutsideBrowserModeTheFileIsNeitherReadNorWritten) {
  const std::string ini = "COLOR=RED\r\nSORT=DATE\r\n";
  WriteIni(ini);
  SettingsStartup();
  EXPECT_FALSE(BrowserMode());
  EXPECT_EQ(Settings.ColourSet, kLightGraySet);
  EXPECT_EQ(Settings.SortOrder, 0);
  EXPECT_EQ(PackageList->sort_mode, archive::SortMode::kFileOrder);
  EXPECT_EQ(Settings.ZampDir, "");
  SettingsShutdown();
  // Both keys hold values that differ from the defaults checked above, and the text must match
  // byte for byte, so a read or a rewrite would show.
  EXPECT_EQ(drive_.Read("KORVEL.INI"), ini);
}

TEST_F(SettingsStartupTest, TheZampVariableWinsOverTheFileWhenItNamesADirectory) {
  platform::SetProgramPath("C:\\KORV\\ZAMP9502");
  drive_.MakeDir("FROMFILE");
  drive_.MakeDir("collection");
  WriteIni("ZAMPDIR=C:\\FROMFILE\r\n");
  {
    ScopedEnv zamp("ZAMP", "c:/collection");
    SettingsStartup();
    EXPECT_EQ(Settings.ZampDir, "C:\\COLLECTION\\");
    SettingsShutdown();
  }
  // The CR LF on both sides makes the match a whole line, so a longer path or another key ending
  // in ZAMPDIR can't satisfy it.
  EXPECT_NE(drive_.Read("KORVEL.INI").find("\r\nZAMPDIR=C:\\COLLECTION\\\r\n"), std::string::npos);
  // The first shut-down wrote COLLECTION into the file, and Settings still holds it. Both must be
  // reset, or the fallback to FROMFILE below would not be tested.
  WriteIni("ZAMPDIR=C:\\FROMFILE\r\n");
  Settings = BrowserSettings{};
  {
    ScopedEnv zamp("ZAMP", "C:\\MISSING");
    SettingsStartup();
    EXPECT_EQ(Settings.ZampDir, "C:\\FROMFILE");
    SettingsShutdown();
  }
}

// The text must be LPT1 to LPT3 with a digit no higher than the printer count; otherwise port 1 is
// taken and the text is corrected too. LPT3 with 3 printers stays, with 2 it becomes LPT1.
TEST_F(SettingsStartupTest, PrinterTextSelectsAPortOnlyWhenTheBiosHasIt) {
  struct Row {
    const char* printer;
    int printers;  // as the BIOS reports them
    int number;    // PrinterNumber afterwards
    const char* text;
  };
  const Row rows[] = {
      {"LPT3", 2, 1, "LPT1"}, {"LPT2", 2, 2, "LPT2"}, {"LPT3", 3, 3, "LPT3"},
      {"LPT1", 3, 1, "LPT1"}, {"LPT3", 1, 1, "LPT1"}, {"LPT2", 0, 1, "LPT1"},
      {"LPT4", 3, 1, "LPT1"}, {"PRN", 3, 1, "LPT1"},  {"LPT", 3, 1, "LPT1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.printer) + " with " + std::to_string(row.printers) + " printers");
    // Each row starts from port 1, so a choice left by the row before, such as LPT3, can't carry
    // over.
    ui::SelectPrinter(1);
    Settings.PrinterNumber = 1;
    Settings.Printer = row.printer;
    SetPrinters(row.printers);
    SelectSettingsPrinter();
    EXPECT_EQ(Settings.PrinterNumber, row.number);
    EXPECT_EQ(Settings.Printer, row.text);
    // PrinterPort counts from 0 and PrinterNumber from 1: LPT3 is port 2 here.
    EXPECT_EQ(ui::PrinterPort() + 1, row.number);
  }
}

class MonochromeStartupTest : public SettingsTest {
 protected:
  // The base constructor starts the screen, so the options have to go in through it; SetUp would
  // come too late.
  MonochromeStartupTest() : SettingsTest(platform::HeadlessOptions{80, 25, false, false}) {}
};

TEST_F(MonochromeStartupTest, AMonochromeDisplayGetsTheMonochromeSet) {
  platform::SetProgramPath("C:\\KORVEL\\ZAMP9502");
  WriteIni("COLOR=BLUE\r\n");
  SettingsStartup();
  EXPECT_EQ(Settings.ColourSet, kMonochromeSet);
  EXPECT_EQ(Settings.SavedVideoMode, platform::kModeMono80);
  // Asking for a colour set at run time must not get past the monochrome display either.
  ApplyColourSet(kGreenSet);
  EXPECT_EQ(Settings.ColourSet, kMonochromeSet);
  SettingsShutdown();
  // The eight characters are "COLOR=" plus CR LF, so the monochrome set is saved with an empty
  // name and the BLUE from the file is not kept.
  EXPECT_EQ(drive_.Read("KORVEL.INI").substr(0, 8), "COLOR=\r\n");
  EXPECT_EQ(platform::VideoMode, platform::kModeMono80);
}

}  // namespace
}  // namespace zamp::settings
