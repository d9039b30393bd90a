// The scrolling text window on the headless screen, driven through its own
// operations and through HandleKeys with scripted keys. The window under test
// takes its lines from a vector and records what it was asked.
#include "viewer/text_scroller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/printer_port.h"
#include "platform/screen/screen_backend.h"
#include "ui/printer.h"
#include "ui/widget_fixture.h"
#include "util/short_string.h"
#include "viewer/help_list.h"
#include "viewer/viewer_search.h"

namespace zamp::viewer {
namespace {

using ui::testing::CellsText;
using ui::testing::KeyScript;
using ui::testing::KeyWordOf;

// The defaulted comparison lets whole message lists be checked with one EXPECT_EQ, order included.
struct Message {
  std::string text;
  bool alert;
  friend bool operator==(const Message&, const Message&) = default;
};

// Stands in for a real viewer: the prompt is answered from a field and messages are stored instead
// of drawn, so no test waits for typed text.
class ListScroller : public TextScroller {
 public:
  explicit ListScroller(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::string GetLine(std::int32_t n) override {
    // Counted before the range check, so a request for a line outside the sequence counts as a
    // fetch too.
    ++fetched;
    // Lines are numbered from 1. A number outside the sequence gives an empty string, which leaves
    // the rows below the last line blank.
    if (n < 1 || n > static_cast<std::int32_t>(lines_.size())) return {};
    return lines_[static_cast<std::size_t>(n - 1)];
  }
  std::string AskValue(std::string_view prompt) override {
    prompts.emplace_back(prompt);
    return answer;
  }
  void StatusMessage(std::string_view text, bool alert) override {
    messages.push_back({std::string(text), alert});
  }
  void DrawStatus() override { ++status_drawn; }
  std::int32_t Count() const { return static_cast<std::int32_t>(lines_.size()); }

  int fetched = 0;
  int status_drawn = 0;
  std::string answer;
  std::vector<std::string> prompts;
  std::vector<Message> messages;

 private:
  std::vector<std::string> lines_;
};

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back("line " + std::to_string(n));
  return lines;
}

// Rows 2 to 24 of the whole width: 23 rows of 80 columns.
constexpr int kTop = 2, kBottom = 24, kHeight = 23;

class TextScrollerTest : public ui::testing::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The delay is a global that AutoScroll changes and leaves changed, so each test has to start
    // from a known value.
    AutoScrollDelay = 750;
  }
  // The parameters come in the order left, right, top, bottom, while InitScroller takes left, top,
  // right, bottom. Nothing is drawn yet; a test that looks at the rows first calls Redraw, GoTop
  // or another move that draws.
  static void Open(ListScroller& s, int left = 1, int right = 80, int top = kTop, int bottom = kBottom) {
    s.InitScroller(left, top, right, bottom, 0x1E, s.Count());
  }
  static std::string Row(int row) { return CellsText(row, 1, 80); }
};

// The switches and the search text are set first so that the reset is visible. Both edges belong
// to the window: rows 3 to 10 make a height of 8, columns 5 to 20 a width of 16.
TEST_F(TextScrollerTest, InitialisingDrawsNothingAndResetsTheSwitches) {
  ListScroller s(Numbered(3));
  s.HexMode = s.StripMode = s.PrintMode = s.CaseSensitive = true;
  s.SearchText = "X";
  s.InitScroller(5, 3, 20, 10, 0x1E, 3);
  EXPECT_EQ(s.fetched, 0);
  EXPECT_EQ(Row(3), std::string(80, ' '));
  EXPECT_EQ(s.Height, 8);
  EXPECT_EQ(s.Width, 16);
  EXPECT_FALSE(s.HexMode || s.StripMode || s.PrintMode || s.CaseSensitive);
  EXPECT_TRUE(s.SearchText.empty());
}

// The last first column is 255 - width: 175 for 80 columns, 218 for 37 and 254 for one. The 300
// steps run into that stop, while the last case makes 3 steps to column 4 and still has room for 8
// more.
TEST_F(TextScrollerTest, ColumnsStopAtOneAndAt255MinusWidth) {
  struct Case {
    int left, right;
    int steps;           // Right presses, then Ctrl-Right presses
    int want_after_right;
  };
  const Case cases[] = {
      {1, 80, 300, 175},  // an 80-column window
      {10, 46, 300, 218}, // 37 columns
      {40, 40, 300, 254}, // one column
      {1, 80, 3, 4},
  };
  for (const Case& c : cases) {
    ListScroller s(Numbered(5));
    s.InitScroller(c.left, kTop, c.right, kBottom, 0x1E, 5);
    for (int i = 0; i < c.steps; ++i) s.ScrollRight(1);
    EXPECT_EQ(s.FirstColumn, c.want_after_right) << "width " << s.Width;
    s.ScrollRight(8);
    // A step of 8 that would pass the stop is shortened to reach it, not refused; from column 4 it
    // goes on to 12.
    EXPECT_EQ(s.FirstColumn, std::min(c.want_after_right + 8, 255 - s.Width)) << "width " << s.Width;
    s.ScrollLeft(8);
    s.ScrollLeft(300);
    EXPECT_EQ(s.FirstColumn, 1) << "width " << s.Width;
  }
}

TEST_F(TextScrollerTest, ColumnsShowTheLineFromFirstColumn) {
  ListScroller s({"0123456789abcdef", "short"});
  s.InitScroller(11, kTop, 20, kBottom, 0x1E, 2);
  // The scroll draws the rows itself, without a Redraw before it. From column 9 the first line has
  // 8 characters left, padded to the width of 10, and the 5 characters of "short" all lie to the
  // left of the window.
  s.ScrollRight(8);  // columns 9.. of each line
  EXPECT_EQ(CellsText(kTop, 11, 10), "89abcdef  ");
  EXPECT_EQ(CellsText(kTop + 1, 11, 10), std::string(10, ' '));
  EXPECT_EQ(platform::CellAttr(kTop, 11), 0x1E);
  EXPECT_EQ(CellsText(kTop, 10, 1), " ") << "nothing left of the rectangle";
  EXPECT_EQ(CellsText(kTop, 21, 1), " ") << "nothing right of the rectangle";
}

// One fetch per step means that the other 22 rows are moved on the screen and not read again.
// Fetching may be costly for a real source of lines, so this count is part of what the window
// promises.
TEST_F(TextScrollerTest, ScrollingOneLineFetchesAndDrawsOneRow) {
  ListScroller s(Numbered(30));
  Open(s);
  s.Redraw();
  s.fetched = 0;
  s.ScrollDown();
  EXPECT_EQ(s.fetched, 1);
  EXPECT_EQ(s.FirstLine, 2);
  EXPECT_EQ(Row(kTop).substr(0, 6), "line 2");
  EXPECT_EQ(Row(kBottom).substr(0, 7), "line 24");
  EXPECT_EQ(Row(kTop - 1), std::string(80, ' ')) << "the rows outside stay";
  EXPECT_EQ(Row(kBottom + 1), std::string(80, ' '));

  s.fetched = 0;
  s.ScrollUp();
  EXPECT_EQ(s.fetched, 1);
  EXPECT_EQ(Row(kTop).substr(0, 6), "line 1");
  EXPECT_EQ(Row(kBottom).substr(0, 8), "line 23 ");

  s.fetched = 0;
  s.ScrollUp();  // already at the top
  EXPECT_EQ(s.fetched, 0);
  EXPECT_EQ(s.FirstLine, 1);

  for (int i = 0; i < 20; ++i) s.ScrollDown();
  EXPECT_EQ(s.FirstLine, 8) << "the last line at the bottom";
  EXPECT_EQ(Row(kBottom).substr(0, 7), "line 30");
}

// With a single row there is nothing to move, so the new line must replace the old one. The "keep"
// texts directly above and below would show a scroll that reached outside the window.
TEST_F(TextScrollerTest, AOneRowWindowScrollsByRedrawingThatRow) {
  ListScroller s(Numbered(3));
  s.InitScroller(1, 5, 80, 5, 0x1E, 3);
  platform::WriteCells("keep", 4, 1, 0x07);
  platform::WriteCells("keep", 6, 1, 0x07);
  s.Redraw();
  s.ScrollDown();
  s.ScrollDown();
  EXPECT_EQ(Row(5).substr(0, 7), "line 3 ");
  EXPECT_EQ(CellsText(4, 1, 4), "keep");
  EXPECT_EQ(CellsText(6, 1, 4), "keep");
  s.ScrollDown();
  EXPECT_EQ(s.FirstLine, 3);
}

TEST_F(TextScrollerTest, PagesMoveByTheHeightAndEndAtTheLastLine) {
  ListScroller s(Numbered(100));
  Open(s);
  std::vector<std::int32_t> down, up;
  for (int i = 0; i < 5; ++i) {
    s.PageDown();
    down.push_back(s.FirstLine);
  }
  for (int i = 0; i < 5; ++i) {
    s.PageUp();
    up.push_back(s.FirstLine);
  }
  EXPECT_EQ(down, (std::vector<std::int32_t>{24, 47, 70, 78, 78}));
  EXPECT_EQ(up, (std::vector<std::int32_t>{55, 32, 9, 1, 1}));
  s.ScrollRight(5);
  s.GoEnd();
  EXPECT_EQ(s.FirstLine, 78);
  EXPECT_EQ(s.FirstColumn, 6) << "End keeps the column";
  s.GoTop();
  EXPECT_EQ(s.FirstLine, 1);
  EXPECT_EQ(s.FirstColumn, 1) << "Home resets the column";
}

// Up to 23 lines fit in the window, so the highest first line is 1 and no command may move or
// change anything. The empty sequence follows the same rule.
TEST_F(TextScrollerTest, AShortSequenceStaysAtItsFirstLine) {
  for (const int total : {0, 1, kHeight - 1, kHeight}) {
    ListScroller s(Numbered(total));
    Open(s);
    s.Redraw();
    const auto before = ui::testing::TakeSnapshot().dump;
    s.PageDown();
    s.GoEnd();
    s.ScrollDown();
    s.AutoScroll();
    EXPECT_EQ(s.FirstLine, 1) << total << " lines";
    EXPECT_EQ(ui::testing::TakeSnapshot().dump, before) << total << " lines";
  }
  // The total covers all four windows: AutoScroll must return without a single delay when there is
  // nowhere to go.
  EXPECT_EQ(platform::DelayedMilliseconds(), 0u) << "auto-scroll waited";
}

// Each command key, then a key that is no command: HandleKeys returns that
// key as it was read, with the status drawn before every key.
TEST_F(TextScrollerTest, HandleKeysRunsCommandsUntilAnotherKey) {
  ListScroller s(Numbered(100));
  Open(s);
  s.GoTop();
  struct Step {
    ui::KeyCode key;
    std::int32_t line;
    int column;
  };
  // The steps build on each other, each giving the position after its key. PgDn goes from 2 to 25,
  // End to 100 - 23 + 1 = 78, and Ctrl-Right and Ctrl-Left move 8 columns.
  const Step steps[] = {
      {ui::kKeyDown, 2, 1},   {ui::kKeyDown, 3, 1},    {ui::kKeyUp, 2, 1},
      {ui::kKeyPgDn, 25, 1},  {ui::kKeyPgUp, 2, 1},    {ui::kKeyEnd, 78, 1},
      {ui::kKeyRight, 78, 2}, {kKeyCtrlRight, 78, 10}, {ui::kKeyLeft, 78, 9},
      {kKeyCtrlLeft, 78, 1},  {ui::kKeyHome, 1, 1},
  };
  std::vector<ui::KeyCode> keys;
  for (const Step& st : steps) keys.push_back(st.key);
  std::size_t i = 0;
  // HandleKeys asks for a key after it has finished the previous one, so each call checks the
  // result of the step before. Past the end of the script the index still grows, which lets the
  // test count the reads.
  s.KeyProc = [&]() -> ui::KeyCode {
    if (i > 0 && i <= std::size(steps)) {
      EXPECT_EQ(s.FirstLine, steps[i - 1].line) << "after key " << i;
      EXPECT_EQ(s.FirstColumn, steps[i - 1].column) << "after key " << i;
    }
    return i < keys.size() ? keys[i++] : (++i, static_cast<ui::KeyCode>(0xE1));  // sharp s: no command
  };
  EXPECT_EQ(s.HandleKeys(), 0xE1);
  EXPECT_EQ(i, std::size(steps) + 1);
  EXPECT_EQ(s.status_drawn, static_cast<int>(std::size(steps)) + 1);
  // The index is now past the range that is checked, so this second call tests nothing but the
  // return value.
  EXPECT_EQ(s.HandleKeys(), 0xE1) << "one key that is no command ends one call";
}

// The dispatch upper-cases with the code page 437 table: Alt-D (key code A0,
// a with acute) is A and scrolls automatically, to one line short of End.
TEST_F(TextScrollerTest, AltDActsAsAutoScroll) {
  ListScroller s(Numbered(30));
  Open(s);
  s.GoTop();
  // The waiting Esc does not cut the scroll short; HandleKeys reads it afterwards and returns it.
  KeyScript keys({0xA0, 27});
  EXPECT_EQ(s.HandleKeys(), 27);
  EXPECT_EQ(s.FirstLine, 30 - kHeight);
  EXPECT_EQ(platform::DelayedMilliseconds(), 6u * 750u);
  EXPECT_EQ(Row(kBottom).substr(0, 8), "line 29 ");
}

TEST_F(TextScrollerTest, AutoScrollTakesDigitsAsSpeedsAndStopsOnOtherKeys) {
  ListScroller s(Numbered(30));
  Open(s);
  s.GoTop();
  // A digit sets the delay and lets the scroll go on. The new delay already holds for the first
  // step, since all 6 steps take 1500 ms. The results for 9 and 0 both fit (digit + 1) * 150.
  platform::InjectKey(KeyWordOf('9'));
  s.AutoScroll();
  EXPECT_EQ(AutoScrollDelay, 1500);
  EXPECT_EQ(s.FirstLine, 7);
  EXPECT_EQ(platform::DelayedMilliseconds(), 6u * 1500u);
  EXPECT_EQ(s.status_drawn, 6) << "the status after every step";

  s.GoTop();
  platform::InjectKey(KeyWordOf('0'));
  platform::InjectKey(KeyWordOf('q'));
  s.AutoScroll();
  EXPECT_EQ(AutoScrollDelay, 150) << "the speed outlives the scroll";
  EXPECT_EQ(s.FirstLine, 1) << "q ended it before a step";
  EXPECT_EQ(platform::KeysQueued(), 0) << "the ending key is consumed";
}

// F asks, upper-cases and searches without case; C keeps the text as typed;
// N goes on from the window's first line, which is never searched.
TEST_F(TextScrollerTest, SearchFindsTheNextMatchingLineBelowTheFirstRow) {
  std::vector<std::string> lines = Numbered(60);
  lines[0] = "begin on the first row";
  lines[4] = "  Begin";
  lines[9] = "BEGIN";
  lines[49] = "xxbegin";
  ListScroller s(lines);
  Open(s);
  s.GoTop();

  s.answer = "begin";
  // The window's first line is noted at each key read except the first, so six keys give five
  // values. The last two 50s come from the failed search: one when it reads 'k', one when
  // HandleKeys reads 'x'.
  std::vector<std::int32_t> found;
  // The fourth search finds nothing after line 50 and waits for 'k'.
  const std::vector<ui::KeyCode> keys = {'f', 'N', 'N', 'N', 'k', 'x'};
  std::size_t i = 0;
  s.KeyProc = [&]() -> ui::KeyCode {
    if (i > 0) found.push_back(s.FirstLine);
    return keys.at(i++);
  };
  EXPECT_EQ(s.HandleKeys(), 'x');
  EXPECT_EQ(found, (std::vector<std::int32_t>{5, 10, 50, 50, 50}));
  EXPECT_EQ(s.prompts, std::vector<std::string>{"Search for:"});
  EXPECT_EQ(s.SearchText, "BEGIN");
  EXPECT_FALSE(s.CaseSensitive);
  const Message searching{"Searching forward for \"BEGIN\"", false};
  EXPECT_EQ(s.messages, (std::vector<Message>{searching, searching, searching, searching,
                                              {"\"BEGIN\" Not Found.  Press any key", true}}));
}

TEST_F(TextScrollerTest, CaseSensitiveSearchFindsOnlyTheSameLetters) {
  std::vector<std::string> lines = Numbered(40);
  lines[4] = "BEGIN";
  lines[9] = "Begin";
  ListScroller s(lines);
  Open(s);
  s.GoTop();
  s.answer = "Begin";
  KeyScript keys({'c', 'x'});
  s.HandleKeys();
  EXPECT_EQ(s.FirstLine, 10);
  EXPECT_EQ(s.SearchText, "Begin");
  EXPECT_TRUE(s.CaseSensitive);
}

// Not found: the alert, keys taken until one with a code, the window stays.
TEST_F(TextScrollerTest, ASearchThatFindsNothingWaitsForAKeyWithACode) {
  ListScroller s(Numbered(40));
  Open(s);
  s.GoTop();
  s.PageDown();
  s.SearchText = "ZZZ";
  // The two zero codes must not dismiss the alert. Reading beyond the list would throw from at(),
  // so an extra read cannot go unnoticed.
  std::vector<ui::KeyCode> keys = {0, 0, 'k'};
  std::size_t i = 0;
  s.KeyProc = [&]() -> ui::KeyCode { return keys.at(i++); };
  s.fetched = 0;
  s.FindNext();
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(s.FirstLine, 18);
  EXPECT_EQ(s.fetched, 40 - 18) << "every line below the first row, once";
  ASSERT_EQ(s.messages.size(), 2u);
  EXPECT_EQ(s.messages[1], (Message{"\"ZZZ\" Not Found.  Press any key", true}));
}

TEST_F(TextScrollerTest, AnEmptyAnswerClearsTheSearchAndNThenDoesNothing) {
  ListScroller s(Numbered(40));
  Open(s);
  s.GoTop();
  s.SearchText = "LINE";
  s.answer = "";
  KeyScript keys({'F', 'N', 'x'});
  s.HandleKeys();
  EXPECT_TRUE(s.SearchText.empty());
  EXPECT_TRUE(s.messages.empty());
  EXPECT_EQ(s.FirstLine, 1);
}

// The pattern is expected in upper case, as F stores it. A start is the pattern's first character
// or that code plus 32; from there the characters are compared through UpperChar. For \x8E the
// second code is \xAE, so \x84 is not a start, although the same kind of letter does match later
// in a pattern, as \xA0 does for A.
TEST(MatchNoCaseTest, StartRuleAndLetterFolding) {
  struct Case {
    std::string pattern, line;
    bool match;
  };
  const Case cases[] = {
      {"BEGIN", "begin", true},
      {"BEGIN", "  Begin end", true},
      {"BEGIN", "BEGI", false},
      {"BEGIN", "xbEgInx", true},
      {"BEGIN", "b begin", true},           // a first try that fails, then a match
      {"BEGIN", "BEGIN", true},             // the match fills the line
      {"N", "n", true},
      {"\x8E" "X", "\x84" "x", false},      // accented capital: the small letter is not looked for
      {"\x8E" "X", "\x8E" "x", true},
      {"A", "\xA0", false},                 // a-acute is A under UpperChar, but no start is found
      {"A", "a\xA0", true},
      {"AB", "a\xA0" "b", true},            // once started, UpperChar compares: a-acute is A
      {"1", "Q1", true},                    // "1" + 32 is "Q": an earlier start, still found
      {"1", "Q", false},
      {"", "anything", false},
      {"LONGER", "LONG", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchNoCase(c.pattern, c.line), c.match)
        << util::Printable(c.pattern) << " in " << util::Printable(c.line);
  }
}

class PrintingTest : public TextScrollerTest {
 protected:
  // ZAMPLPT1 sends the first printer port to a file. It is set before the ports are closed and the
  // printer is selected, so that a port left open earlier is not used. The process number in the
  // directory name keeps parallel runs apart.
  void SetUp() override {
    TextScrollerTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("zamp_viewer_lpt_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ::setenv("ZAMPLPT1", (dir_ / "lpt1.txt").c_str(), 1);
    platform::ClosePrinterPorts();
    ui::SelectPrinter(1);
  }
  // The printer and the ports are closed while the variable and the directory still exist; the
  // base class comes last, the reverse of SetUp.
  void TearDown() override {
    ui::ClosePrinter();
    platform::ClosePrinterPorts();
    ::unsetenv("ZAMPLPT1");
    std::filesystem::remove_all(dir_);
    TextScrollerTest::TearDown();
  }
  std::string Printed() {
    // Closing the ports first makes sure that everything printed is in the file before it is read.
    // Binary mode keeps CR LF and form feeds as they were sent.
    platform::ClosePrinterPorts();
    std::ifstream in(dir_ / "lpt1.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

// P prints what is drawn below the first row, whole lines; every return of
// HandleKeys while printing ends the page; P again ends it too.
TEST_F(PrintingTest, PrintModeSendsDrawnLinesAndFormFeeds) {
  std::vector<std::string> lines = Numbered(30);
  lines[2] = std::string(100, 'w');  // wider than the window: printed whole
  ListScroller s(lines);
  s.InitScroller(1, 2, 40, 5, 0x1E, 30);  // four rows
  s.GoTop();
  {
    KeyScript keys({'p', ui::kKeyDown, 'x'});
    s.HandleKeys();
  }
  {
    // Print mode is still on from the call before, so P turns it off and sends the second form
    // feed. The return on 'x' then adds none.
    KeyScript keys({'P', 'x'});
    s.HandleKeys();
  }
  EXPECT_EQ(Printed(), "line 2\r\n" + lines[2] + "\r\nline 4\r\nline 5\r\n\f\f");
}

// Numbers on either side of the 18 rows give empty lines, the same rule as in ListScroller, so the
// window can ask for rows past the end.
TEST(HelpListTest, EighteenRowsThenEmptyLines) {
  HelpList help;
  EXPECT_EQ(help.GetLine(1), " F          Find text");
  EXPECT_EQ(help.GetLine(9), " 0..9       Adjust scroll speed");
  EXPECT_EQ(help.GetLine(18), "Ctrl-Left   Scroll 8 chars left");
  EXPECT_EQ(help.GetLine(0), "");
  EXPECT_EQ(help.GetLine(19), "");
}

}  // namespace
}  // namespace zamp::viewer
