// The file viewer on the headless screen: ViewFile on files of a temporary
// drive, keys scripted one at a time (each given when the viewer waits, with
// the screen as the user saw it kept), screens compared with golden dumps.
#include "viewer/file_viewer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/screen/bios_keyboard.h"
#include "platform/run_time/memory.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/speaker.h"
#include "platform/files/temp_drive.h"
#include "platform/screen/video.h"
#include "ui/golden_screen.h"
#include "ui/widget_fixture.h"
#include "viewer/viewer_lines.h"

namespace zamp::viewer {
namespace {

using ui::testing::KeyScript;
using ui::testing::Snapshot;

// The update run's colours: white text on black, grey fill, yellow titles
// and status highlights, white status text.
constexpr std::uint8_t kA = 15, kB = 7, kC = 14, kD = 14, kE = 15;

std::string Lines(int count, const std::string& prefix = "line ") {
  std::string text;
  for (int n = 1; n <= count; ++n) text += prefix + std::to_string(n) + "\r\n";
  return text;
}

// Every cell different from its neighbours, so that a misplaced restore shows.
void FillWithPattern() {
  for (int row = 1; row <= platform::ScreenRows; ++row) {
    for (int col = 1; col <= platform::ScreenColumns; ++col) {
      platform::WriteCells(std::string(1, static_cast<char>('0' + (row * 7 + col) % 43)), row, col,
                           static_cast<std::uint8_t>(0x10 * (1 + (row + col) % 6) + row % 15 + 1));
    }
  }
}

std::vector<std::uint8_t> Cells() {
  return {platform::VideoMemory(), platform::VideoMemory() + platform::VideoBytes()};
}

class FileViewerTest : public ui::testing::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ViewerAnswer.clear();
    AutoScrollDelay = 750;
  }

  // Views the file with the keys and returns what the user saw before each.
  std::vector<Snapshot> View(const std::string& name, std::initializer_list<ui::KeyCode> keys,
                             bool plain = true) {
    KeyScript script(keys);
    ViewFile(name, "", kA, kB, kC, kD, kE, 0, plain);
    EXPECT_EQ(script.keys_used(), keys.size()) << "the viewer ended before its last key";
    return script.snapshots();
  }

  testing::TempDrive drive_;
};

// Rows 2 to 24 show the text, the title sits on row 1 and the status on row 25.
TEST_F(FileViewerTest, PlainLayoutShowsTheFirstPageWithTitleAndStatus) {
  drive_.MakeFile("NEWFOR.311", Lines(40));
  KeyScript script({27}, [](std::size_t) { EXPECT_SCREEN_GOLDEN("viewer_plain_first_page"); });
  ViewFile("newfor.311", "", kA, kB, kC, kD, kE, 0, true);
}

TEST_F(FileViewerTest, FramedLayoutShowsTheFileInsideTheDoubleBox) {
  drive_.MakeFile("NOTES.TXT", Lines(40));
  KeyScript script({27}, [](std::size_t) { EXPECT_SCREEN_GOLDEN("viewer_framed_first_page"); });
  ViewFile("notes.txt", " My notes ", kA, kB, kC, kD, kE, 0, false);
}

// Esc alone ends the view; the screen, cursor and text colour come back.
TEST_F(FileViewerTest, OnlyEscEndsTheViewAndTheScreenComesBack) {
  drive_.MakeFile("A.TXT", Lines(40));
  FillWithPattern();
  platform::TextColour = 0x4E;
  platform::CursorToAbsolute(17, 9);
  const std::vector<std::uint8_t> before = Cells();
  const auto seen = View("a.txt", {'x', 'q', 0xE1, ui::kKeyF1 + 1, ui::kKeyEnter, 27});
  for (const Snapshot& s : seen) EXPECT_EQ(s.Text(2, 1, 7), "line 1 ");
  EXPECT_TRUE(before == Cells()) << "the screen differs after the view";
  EXPECT_EQ(platform::TextColour, 0x4E);
  EXPECT_EQ(platform::CursorColumn(), 17);
  EXPECT_EQ(platform::CursorRow(), 9);
  EXPECT_EQ(ui::TopIndex(), 0);
}

// With no more lines than rows, End, PgDn and Down show the same page; an
// empty file shows one empty page.
TEST_F(FileViewerTest, ShortAndEmptyFilesStayOnTheirFirstPage) {
  for (const std::string& text : {Lines(5), std::string(), Lines(23)}) {
    drive_.MakeFile("SHORT.TXT", text);
    const auto seen = View("short.txt", {ui::kKeyEnd, ui::kKeyPgDn, ui::kKeyDown, 27});
    for (const Snapshot& s : seen) EXPECT_EQ(s.Cells(), seen[0].Cells()) << text.size() << " bytes";
    EXPECT_EQ(seen[0].Text(2, 1, 7), text.empty() ? "       " : "line 1 ");
    EXPECT_EQ(seen[0].Text(25, 31, 10), "Line : 1  ");
  }
}

TEST_F(FileViewerTest, PagingAndTheStatusRowFollowTheWindow) {
  drive_.MakeFile("LONG.TXT", Lines(100, "12345678 line "));
  const auto seen = View("long.txt", {ui::kKeyPgDn, ui::kKeyEnd, kKeyCtrlRight, ui::kKeyUp, 27});
  EXPECT_EQ(seen[1].Text(2, 1, 17), "12345678 line 24 ");
  EXPECT_EQ(seen[1].Text(25, 31, 10), "Line : 24 ");
  EXPECT_EQ(seen[2].Text(24, 1, 18), "12345678 line 100 ");
  EXPECT_EQ(seen[3].Text(25, 44, 8), "Col : 9 ");
  EXPECT_EQ(seen[4].Text(2, 1, 9), " line 77 ") << "line 77 from column 9";
  EXPECT_EQ(seen[4].Text(25, 31, 10), "Line : 77 ");
}

// Up to six digits the line number keeps the row's columns; a longer one
// (a file of a million lines and more) is shown whole, the texts after it
// moved right as far as it is longer, in both layouts.
TEST_F(FileViewerTest, StatusRowShowsLongLineNumbersWhole) {
  struct Case {
    std::int32_t first_line;
    int status_column;
    const char* row;
  };
  const Case cases[] = {
      {123456, 1, "Line : 123456Col : 1    Strip[OFF]  Print[OFF]"},
      {1234567, 1, "Line : 1234567Col : 1    Strip[OFF]  Print[OFF]"},
      {12345678, 3, "Line : 12345678Col : 1    Strip[OFF]  Print[OFF]"},
  };
  for (const Case& c : cases) {
    FileViewer viewer;
    viewer.InitScroller(1, 2, 80, 24, kA, c.first_line + 30);
    viewer.StatusRow = 25;
    viewer.StatusColumn = c.status_column;
    viewer.ColourD = kD;
    viewer.ColourE = kE;
    viewer.FirstLine = c.first_line;
    viewer.DrawStatus();
    const std::string row = ui::testing::CellsText(25, c.status_column + 30, 80 - c.status_column - 29);
    EXPECT_EQ(row.substr(0, std::string(c.row).size()), c.row) << c.first_line;
  }
}

// On a 50-row screen (the 8-by-8 font) the text fills rows 2 to 49 and the
// status stands on row 50; pages move by 48 lines.
TEST_F(FileViewerTest, FiftyRowScreenUsesEveryRow) {
  platform::StartHeadless({80, 50, true, false});
  platform::SetTextMode(platform::kModeColour80 | platform::kFont8x8);
  ASSERT_EQ(platform::ScreenRows, 50);
  drive_.MakeFile("LONG.TXT", Lines(200));
  const auto seen = View("long.txt", {ui::kKeyPgDn, ui::kKeyEnd, 27});
  EXPECT_EQ(seen[0].Text(49, 1, 8), "line 48 ");
  EXPECT_EQ(seen[0].Text(50, 31, 10), "Line : 1  ");
  EXPECT_EQ(seen[1].Text(2, 1, 8), "line 49 ");
  EXPECT_EQ(seen[2].Text(49, 1, 9), "line 200 ");
  EXPECT_EQ(seen[2].Text(50, 31, 10), "Line : 153");
}

// A TAB at column 1 gives 8 blanks, one at column 8 a single blank; bells go
// first, so they take no column.
TEST_F(FileViewerTest, TabsExpandToTheNextEighthColumn) {
  drive_.MakeFile("TABS.TXT", "\tX\r\n1234567\tY\r\n\a\a\tZ\r\nab\t\tW\r\n12345678\tV\r\n");
  const auto seen = View("tabs.txt", {27});
  EXPECT_EQ(seen[0].Text(2, 1, 10), "        X ");
  EXPECT_EQ(seen[0].Text(3, 1, 10), "1234567 Y ");
  EXPECT_EQ(seen[0].Text(4, 1, 10), "        Z ");
  EXPECT_EQ(seen[0].Text(5, 1, 18), "ab              W ");
  EXPECT_EQ(seen[0].Text(6, 1, 18), "12345678        V ");
}

TEST(ViewerLinesTest, TabExpansionStaysWithin255Characters) {
  std::string line(40, '\t');
  line += "end";
  ExpandTabs(line);
  EXPECT_EQ(line, std::string(255, ' '));
  std::string at_end = std::string(250, 'x') + "\tz";
  ExpandTabs(at_end);
  EXPECT_EQ(at_end, std::string(250, 'x') + std::string(5, ' '));
}

TEST(ViewerLinesTest, HexFormGroupsSixteenCharactersWithTheirDigits) {
  const std::string bar = "\xB3";
  std::string spaces13;
  for (int i = 0; i < 13; ++i) spaces13 += "20";
  EXPECT_EQ(HexForm("AB\x01", 20), "AB\x01" + std::string(13, ' ') + bar + "414201" + spaces13 + bar +
                                       "    " + bar + "20202020" + bar);
  EXPECT_EQ(HexForm("\xFE\x9A\x0C", 3), "\xFE\x9A\x0C" + bar + "FE9A0C" + bar) << "upper-case digits";
  const std::string eighty = HexForm("x", 80);
  EXPECT_EQ(eighty.size(), 250u);
  EXPECT_EQ(HexForm(std::string(255, 'q'), 80).size(), 250u) << "the line is cut to the screen first";
}

TEST(ViewerLinesTest, StripSetKeepsTabLineEndsAndPrintableAscii) {
  std::string kept;
  for (int c = 0; c < 256; ++c) {
    if (!InStripSet(static_cast<char>(c))) kept += static_cast<char>(c);
  }
  std::string want = "\t\n\r";
  for (int c = 32; c <= 126; ++c) want += static_cast<char>(c);
  EXPECT_EQ(kept, want);
}

// Hexadecimal mode on an 80-column screen: 16 characters, a vertical line,
// 32 digits, a vertical line, then the next 16 characters further right.
TEST_F(FileViewerTest, HexModeShowsEachLineInGroupsOfSixteen) {
  drive_.MakeFile("HEX.TXT", "ABCDEFGHIJKLMNOPQRSTU\r\nsecond\r\n");
  // Key 2 is the 22nd Ctrl-Right: 21 more go in just before it.
  KeyScript script({'H', ui::kKeyEnd, kKeyCtrlRight, 'h', 27}, [&](std::size_t i) {
    if (i == 1) { EXPECT_SCREEN_GOLDEN("viewer_hex_mode"); }
    if (i == 2) {
      for (int n = 0; n < 21; ++n) ui::testing::QueueKeys({kKeyCtrlRight});
    }
  });
  ViewFile("hex.txt", "", kA, kB, kC, kD, kE, 0, true);
  const auto& seen = script.snapshots();
  const std::string bar = "\xB3";
  EXPECT_EQ(seen[1].Text(2, 1, 80), "ABCDEFGHIJKLMNOP" + bar + "4142434445464748494A4B4C4D4E4F50" + bar +
                                        "QRSTU           " + bar + "5152535455202");
  EXPECT_EQ(seen[1].Text(3, 1, 7), "second ");
  EXPECT_EQ(seen[2].Cells(), seen[1].Cells()) << "End with two lines stays";
  // From column 175 the rest of the 250 characters, in the middle of the
  // fourth group's digits.
  std::string rest = "0";
  for (int n = 0; n < 12; ++n) rest += "20";
  rest += bar + std::string(16, ' ') + bar;
  for (int n = 0; n < 16; ++n) rest += "20";
  rest += bar;
  EXPECT_EQ(seen[3].Text(2, 1, 80), rest + std::string(80 - rest.size(), ' '));
  EXPECT_EQ(seen[3].Text(25, 44, 10), "Col : 175 ");
  EXPECT_EQ(seen[4].Text(2, 1, 80), std::string(80, ' ')) << "h again: the plain line from column 175";
}

// Strip mode removes control and high characters (a letter with the high bit
// set is lost) and keeps the blanks of expanded tabs.
TEST_F(FileViewerTest, StripModeRemovesControlAndHighCharacters) {
  drive_.MakeFile("WS.TXT", "W\xEFor\xE4\x01\tX\x7F!\x1B\r\n");
  const auto seen = View("ws.txt", {'s', 'S', 27});
  EXPECT_EQ(seen[0].Text(2, 1, 11), "W\xEFor\xE4\x01  X\x7F!");
  EXPECT_EQ(seen[1].Text(2, 1, 11), "Wor  X!    ");
  EXPECT_EQ(seen[1].Text(25, 55, 9), "Strip[ON]");
  EXPECT_EQ(seen[2].Text(2, 1, 11), seen[0].Text(2, 1, 11));
}

// F asks in the prompt box; the answer is offered again at the next prompt;
// N goes on; a search that finds nothing clicks, says so and waits.
TEST_F(FileViewerTest, SearchThroughThePromptFindsAndReportsMisses) {
  std::string text = Lines(60);
  text += "the Needle is here\r\n";
  text += Lines(10, "tail ");
  drive_.MakeFile("HAY.TXT", text);
  KeyScript script({'F', 'n', 'e', 'e', 'd', 'l', 'e', ui::kKeyEnter, 'N', 'k', 'C', ui::kKeyEnter, 'k', 27},
                   [&](std::size_t i) {
                     if (i == 7) { EXPECT_SCREEN_GOLDEN("viewer_search_prompt"); }
                     if (i == 9) { EXPECT_SCREEN_GOLDEN("viewer_search_not_found"); }
                   });
  ViewFile("hay.txt", "", kA, kB, kC, kD, kE, 0, true);
  const auto& seen = script.snapshots();
  EXPECT_EQ(seen[8].Text(2, 1, 19), "the Needle is here ");
  EXPECT_EQ(seen[8].Text(25, 31, 10), "Line : 61 ");
  // N: nothing below line 61; the alert, the message, the window stays.
  EXPECT_EQ(seen[9].Text(25, 1, 50), "> \"NEEDLE\" Not Found.  Press any key" + std::string(14, ' '));
  EXPECT_EQ(seen[9].Text(2, 1, 19), "the Needle is here ");
  // C offers "needle" again; case-sensitive, it finds nothing.
  EXPECT_EQ(seen[11].Text(15, 11, 19), "Search for: needle ");
  EXPECT_EQ(seen[12].Text(25, 1, 38), "> \"needle\" Not Found.  Press any key  ");
  EXPECT_EQ(ViewerAnswer, "needle");
  int clicks = 0;
  for (const auto& e : platform::TakeSpeakerEvents()) clicks += (e.hz == 800 && e.ms == 75) ? 1 : 0;
  EXPECT_EQ(clicks, 2);
}

// The prompt's field takes 50 characters and the answer keeps all of them,
// never more.
TEST_F(FileViewerTest, AnAnswerLongerThanTheFieldIsNeverStoredBeyondIt) {
  drive_.MakeFile("HAY.TXT", Lines(5));
  std::string typed;
  for (int i = 0; i < 60; ++i) typed += static_cast<char>('a' + i % 26);
  ui::testing::QueueKeys({'F'});
  ui::testing::QueueText(typed);
  ui::testing::QueueKeys({ui::kKeyEnter, 'k', 27});  // 'k' after "Not Found"
  ViewFile("hay.txt", "", kA, kB, kC, kD, kE, 0, true);
  EXPECT_EQ(ViewerAnswer, typed.substr(0, kViewerAnswerCapacity));
}

// In hexadecimal mode the search runs over the hexadecimal text.
TEST_F(FileViewerTest, HexModeSearchesTheDigits) {
  drive_.MakeFile("HEX.TXT", Lines(30) + "AB\r\n" + Lines(3));
  const auto seen = View("hex.txt", {'H', 'F', '4', '1', '4', '2', ui::kKeyEnter, 27});
  EXPECT_EQ(seen[7].Text(25, 31, 10), "Line : 31 ");
}

TEST_F(FileViewerTest, HelpWindowListsTheKeysAndGivesTheViewerBack) {
  drive_.MakeFile("A.TXT", Lines(40));
  KeyScript script({ui::kKeyF1, 'z', 27}, [&](std::size_t i) {
    if (i == 1) { EXPECT_SCREEN_GOLDEN("viewer_help"); }
  });
  ViewFile("a.txt", "", kA, kB, kC, kD, kE, 0, true);
  const auto& seen = script.snapshots();
  EXPECT_EQ(seen[2].Cells(), seen[0].Cells());
}

// A missing file: its status text with the alert, one key, and the screen
// as it was. The plain layout marks the message with "> ".
TEST_F(FileViewerTest, AMissingFileIsReportedAndNothingIsShown) {
  for (const bool plain : {true, false}) {
    FillWithPattern();
    const std::vector<std::uint8_t> before = Cells();
    platform::TakeSpeakerEvents();
    const auto seen = View("nothere.txt", {'k'}, plain);
    EXPECT_EQ(seen[0].Text(25, 3, 29), "File not found. .. any Key   ") << plain;
    EXPECT_EQ(seen[0].Text(25, 1, 2), plain ? "> " : "\xC0\xC4") << plain;
    EXPECT_EQ(seen[0].Attr(25, 3), kD);
    EXPECT_TRUE(before == Cells()) << "the screen differs after the view";
    EXPECT_EQ(ui::TopIndex(), 0);
    bool clicked = false;
    for (const auto& e : platform::TakeSpeakerEvents()) clicked |= e.hz == 800 && e.ms == 75;
    EXPECT_TRUE(clicked) << plain;
  }
}

// A title longer than the screen (a long path) stays on the window's top
// row: it runs neither into the first text row nor into the inner frame.
TEST_F(FileViewerTest, ALongTitleStaysOnTheTopRow) {
  const std::string name = std::string(90, 'd') + ".txt";
  drive_.MakeFile(name, Lines(40));
  const auto framed = View(name, {27}, false);
  EXPECT_EQ(framed[0].Text(1, 1, 5), "\xDA\xC4\xC4 V");
  EXPECT_EQ(framed[0].Text(1, 78, 3), "D\xC4\xBF");
  EXPECT_EQ(framed[0].Text(2, 1, 4), "\xB3 \xDA\xC4");
  const auto plain = View("c:\\" + name + ".missing", {'k'}, true);
  EXPECT_EQ(plain[0].Text(1, 1, 10), "  VIEW : C");
  EXPECT_EQ(plain[0].Text(1, 80, 1), "D");
  EXPECT_EQ(plain[0].Text(2, 1, 80), std::string(80, ' '));
}

// Too little memory for the line buffer: the message, a key, exit code 1.
TEST_F(FileViewerTest, WithoutMemoryForTheBufferTheProgramEndsWithCode1) {
  drive_.MakeFile("A.TXT", Lines(40));
  EXPECT_EXIT(
      {
        // The saved screen and the viewer's window, and less than 256 bytes more.
        platform::ScopedMemoryBudget budget(4000 + 3840 + 200);
        KeyScript script({'k'}, [](std::size_t) {
          if (platform::ScreenRowText(25).find("Big Problem ???? .. Any Key") == std::string::npos) {
            std::abort();
          }
        });
        ViewFile("a.txt", "", kA, kB, kC, kD, kE, 0, true);
      },
      ::testing::ExitedWithCode(1), "");
}

// A file with ESC "[" in its first 20 lines plays through the ANSI device
// before the first page; the escape sequences act instead of showing.
TEST_F(FileViewerTest, AnsiFileIsPlayedBeforeTheFirstPage) {
  const std::string ansi = "plain first\r\n\x1B[1;33mbright yellow\x1B[0m back\r\n\x1B[10;30Hat row 10\r\n";
  drive_.MakeFile("LOGO.ANS", ansi + Lines(3));
  KeyScript script({'k', 27}, [&](std::size_t i) {
    if (i == 0) { EXPECT_SCREEN_GOLDEN("viewer_ansi_display"); }
  });
  ViewFile("logo.ans", "", kA, kB, kC, kD, kE, 0, true);
  const auto& seen = script.snapshots();
  EXPECT_EQ(seen[0].Text(3, 1, 19), "bright yellow back ");
  EXPECT_EQ(seen[0].Attr(3, 1), 0x0E);
  EXPECT_EQ(seen[0].Attr(3, 15), 0x07) << "ESC [0m: white on black, as the DOS driver";
  EXPECT_EQ(seen[0].Text(11, 30, 10), "at row 10 ") << "rows count from the text rectangle";
  EXPECT_EQ(seen[0].Text(25, 1, 25), " ... Any key Continues ..");
  // Then the file as text: the escape character shows as its glyph.
  EXPECT_EQ(seen[1].Text(3, 1, 9), "\x1B[1;33mbr");
  EXPECT_EQ(seen[1].Text(25, 1, 5), " PgDn");
}

TEST_F(FileViewerTest, AnsiSequencesAfterLineTwentyOnlyPlayOnT) {
  drive_.MakeFile("LATE.ANS", Lines(20) + "\x1B[2Jcleared\r\n");
  KeyScript script({'T', 'k', 27});
  ViewFile("late.ans", "", kA, kB, kC, kD, kE, 0, true);
  const auto& seen = script.snapshots();
  EXPECT_EQ(seen[0].Text(2, 1, 7), "line 1 ") << "the first page at once";
  EXPECT_EQ(seen[1].Text(2, 1, 8), "cleared ") << "T played it: ESC [2J blanked the rectangle";
  EXPECT_EQ(seen[1].Text(3, 1, 8), std::string(8, ' '));
  EXPECT_EQ(seen[2].Cells(), seen[0].Cells()) << "the page again from the top";
}

// A line with @WAIT@ (in any case) stops the display before it is written.
TEST_F(FileViewerTest, AnsiDisplayWaitsBeforeALineWithWait) {
  drive_.MakeFile("WAIT.ANS", "\x1B[0mfirst\r\nthen @Wait@ here\r\nlast\r\n");
  KeyScript script({'k', 'k', 27});
  ViewFile("wait.ans", "", kA, kB, kC, kD, kE, 0, true);
  const auto& seen = script.snapshots();
  EXPECT_EQ(seen[0].Text(2, 1, 6), "first ");
  EXPECT_EQ(seen[0].Text(3, 1, 24), ".. any key continues .. ");
  EXPECT_EQ(seen[0].Text(4, 1, 10), std::string(10, ' ')) << "the line waits for the key";
  EXPECT_EQ(seen[1].Text(4, 1, 17), "then @Wait@ here ");
  EXPECT_EQ(seen[1].Text(5, 1, 5), "last ");
}

// Keys pressed while the display runs: plus takes 50 ms off the pause
// between lines (not below 0), minus adds 50; the next display starts at
// 50 again. Each key is seen after one line.
TEST_F(FileViewerTest, PlusAndMinusChangeThePauseForOneDisplay) {
  constexpr ui::KeyWord kPlus = 0x0D2B, kKeypadPlus = 0x4E2B, kMinus = 0x0C2D, kKeypadMinus = 0x4A2D;
  struct Case {
    std::vector<ui::KeyWord> keys;
    std::uint64_t waited;  // over the 10 lines
  };
  const Case cases[] = {
      {{}, 10 * 50},
      {{kPlus, kPlus}, 0},            // 50, then 0, and 0 stays
      {{kKeypadPlus, kPlus, kPlus}, 0},
      {{kMinus}, 10 * 100},
      {{kKeypadMinus, kPlus, kPlus}, 100 + 50},
  };
  drive_.MakeFile("TEN.ANS", "\x1B[0m" + Lines(10));
  for (const Case& c : cases) {
    for (const ui::KeyWord w : c.keys) platform::InjectKey(w);
    std::vector<std::uint64_t> at_wait;
    KeyScript script({'k', 'T', 'k', 27}, [&](std::size_t) { at_wait.push_back(platform::DelayedMilliseconds()); });
    const std::uint64_t start = platform::DelayedMilliseconds();
    ViewFile("ten.ans", "", kA, kB, kC, kD, kE, 0, true);
    ASSERT_EQ(at_wait.size(), 4u);
    EXPECT_EQ(at_wait[0] - start, c.waited) << c.keys.size() << " keys";
    EXPECT_EQ(at_wait[2] - at_wait[1], 10u * 50u) << "T starts at 50 again";
  }
}

// Esc stops the display after the line it follows; any other key pauses it
// until the next key.
TEST_F(FileViewerTest, EscStopsTheDisplayAndOtherKeysPauseIt) {
  drive_.MakeFile("TEN.ANS", "\x1B[0m" + Lines(10));
  platform::InjectKey(0x011B);
  {
    KeyScript script({'k', 27});
    ViewFile("ten.ans", "", kA, kB, kC, kD, kE, 0, true);
    EXPECT_EQ(script.snapshots()[0].Text(2, 1, 7), "line 1 ");
    EXPECT_EQ(script.snapshots()[0].Text(3, 1, 7), std::string(7, ' '));
  }
  platform::InjectKey('z');
  {
    KeyScript script({'p', 'k', 27});
    ViewFile("ten.ans", "", kA, kB, kC, kD, kE, 0, true);
    EXPECT_EQ(script.snapshots()[0].Text(3, 1, 7), std::string(7, ' ')) << "paused after line 1";
    EXPECT_EQ(script.snapshots()[1].Text(11, 1, 8), "line 10 ");
  }
}

}  // namespace
}  // namespace zamp::viewer
