#include "platform/screen/renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen/cp437.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"

namespace zamp::platform {
namespace {

int Swap02(int c) { return (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2); }

// What a terminal must show for one cell: "<code point> <fg> <bg> <flags>",
// the line format of pyte_screen.py.
std::string ExpectedCell(std::uint8_t ch, std::uint8_t attr, bool blink, const RenderOptions& options) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  const bool bit7 = (attr & 0x80) != 0;
  std::ostringstream out;
  if (options.colour) {
    const int back = Swap02(bg) + (bit7 && !blink ? 8 : 0);
    const std::string flags = bit7 && blink ? "b" : "";
    const char32_t u = options.utf8 ? Cp437ToUnicode(ch) : static_cast<char32_t>(Cp437ToAscii(ch));
    out << static_cast<unsigned>(u) << ' ' << Swap02(fg & 7) + (fg & 8) << ' ' << back << ' '
        << (flags.empty() ? "-" : flags);
    return out.str();
  }
  std::string flags;
  bool shown = true;
  if (bg == 7 && (fg & 7) == 0) {
    if (bit7 && blink) flags += "b";
    flags += "r";
  } else if ((fg & 7) == 0 && bg == 0) {
    shown = false;
  } else {
    if (bit7 && blink) flags += "b";
    if ((fg & 7) == 1 && bg == 0) flags += "u";
    if (fg & 8) flags += "i";
  }
  const char32_t u = !shown ? U' ' : options.utf8 ? Cp437ToUnicode(ch) : static_cast<char32_t>(Cp437ToAscii(ch));
  out << static_cast<unsigned>(u) << " -1 -1 " << (flags.empty() ? "-" : flags);
  return out.str();
}

std::vector<std::string> ExpectedScreen(const RenderOptions& options) {
  std::vector<std::string> cells;
  const std::uint8_t* v = VideoMemory();
  for (int i = 0; i < ScreenRows * ScreenColumns; ++i)
    cells.push_back(ExpectedCell(v[i * 2], v[i * 2 + 1], BlinkBit() != 0, options));
  return cells;
}

// Random drawing of the kinds the program does: texts, fills, attribute
// changes, scrolls of whole rows and of part rows, cursor and blink changes.
void RandomStep(std::mt19937& random, Renderer& renderer) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const int kind = pick(0, 11);
  const int row = pick(1, 25), col = pick(1, 80);
  const auto attr = static_cast<std::uint8_t>(pick(0, 255));
  if (kind <= 3) {
    std::string text;
    for (int n = pick(1, 30); n > 0; --n) text += static_cast<char>(pick(0, 255));
    WriteCells(text, row, col, attr);
  } else if (kind == 4) {
    SetCellColours(pick(1, 200), row, col, attr);
  } else if (kind == 5 || kind == 6) {
    const int top = pick(1, 24), bottom = pick(top + 1, 25), lines = pick(1, 3);
    if (kind == 5) {
      ScrollWindowUp(top, 1, bottom, 80, lines, attr);
      renderer.Scrolled(top, bottom, lines, true);
    } else {
      ScrollWindowDown(top, 1, bottom, 80, lines, attr);
      renderer.Scrolled(top, bottom, lines, false);
    }
  } else if (kind == 7) {
    ScrollWindowUp(row, col, std::min(row + 5, 25), std::min(col + 20, 80), 1, attr);
  } else if (kind == 8) {
    CursorToAbsolute(col, row);
    if (pick(0, 1)) NormalCursor(); else HiddenCursor();
  } else if (kind == 9) {
    SetBlink(pick(0, 3) != 0);
  } else {
    // A row that ends in blanks (or NULs) of one colour, as text lines and
    // window interiors do: the renderer may erase them to the row's end.
    std::string text;
    for (int n = pick(0, 12); n > 0; --n) text += static_cast<char>(pick('a', 'z'));
    text.append(static_cast<std::size_t>(std::max(0, 81 - col - static_cast<int>(text.size()))),
                kind == 10 ? ' ' : '\0');
    WriteCells(text.substr(0, static_cast<std::size_t>(81 - col)), row, col, attr);
  }
}

// A pager's drawing: the text rows above a prompt row scroll up by a line or
// a few, the new lines come in at the bottom, the prompt stays or changes,
// now and then the cursor shows; sometimes a window with a top row of its own
// scrolls instead, and sometimes the terminal's contents are lost (a stop and
// continue) and all is drawn again.
void PagerStep(std::mt19937& random, Renderer& renderer) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  static constexpr std::uint8_t kAttrs[] = {0x07, 0x1F, 0x70, 0x4E, 0x9F};
  const std::uint8_t attr = pick(0, 4) == 0 ? kAttrs[pick(0, 4)] : 0x07;
  const int top = pick(0, 3) == 0 ? pick(2, 5) : 1;
  const int lines = pick(0, 3) == 0 ? pick(2, 3) : 1;
  ScrollWindowUp(top, 1, 24, 80, lines, attr);
  renderer.Scrolled(top, 24, lines, true);
  for (int r = 25 - lines; r <= 24; ++r) {
    std::string text = "line " + std::to_string(pick(1, 999));
    text.resize(static_cast<std::size_t>(pick(5, 80)), 'x');
    text.resize(80, ' ');
    WriteCells(text, r, 1, attr);
  }
  if (pick(0, 4) == 0) {
    std::string prompt(static_cast<std::size_t>(pick(1, 5)), ':');
    prompt.resize(80, ' ');
    WriteCells(prompt, 25, 1, pick(0, 1) ? kAttrs[pick(0, 4)] : 0x07);
  }
  CursorToAbsolute(pick(1, 80), pick(24, 25));
  if (pick(0, 3) == 0) NormalCursor(); else HiddenCursor();
  if (pick(0, 3) == 0) renderer.Invalidate();
}

// Text output running on: rows 3 to 25 scroll up a line, a line comes in.
// Many of these between two frames are more than the renderer replays.
void OutputStep(std::mt19937& random, Renderer& renderer) {
  ScrollWindowUp(3, 1, 25, 80, 1, 0x1F);
  renderer.Scrolled(3, 25, 1, true);
  std::string text(static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 80)(random)), 'o');
  WriteCells(text, 25, 1, 0x1F);
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Feeds the frames through pyte, an independent terminal emulator, and
// checks after each frame that the terminal shows exactly the cell screen.
void CheckAgainstEmulator(const RenderOptions& options, unsigned seed, int frames, int terminal_columns,
                          int terminal_rows, void (*step)(std::mt19937&, Renderer&) = RandomStep,
                          int max_steps = 12) {
  StartHeadless({80, 25, options.colour, false});
  Renderer renderer;
  renderer.SetOptions(options);
  renderer.Resize(terminal_columns, terminal_rows);
  std::mt19937 random(seed);
  std::string stream;
  std::vector<std::vector<std::string>> expected;
  std::vector<FrameState> states;
  for (int f = 0; f < frames; ++f) {
    const int steps = f == 0 ? 200 : std::uniform_int_distribution<int>(1, max_steps)(random);
    for (int s = 0; s < steps; ++s) step(random, renderer);
    const std::string out = renderer.Frame(VideoMemory(), CurrentFrameState());
    for (char c : out) {
      const auto b = static_cast<unsigned char>(c);
      ASSERT_TRUE(b >= 0x20 || b == 0x1B || b == '\r' || b == '\n' || b == '\a') << "control byte " << int(b);
      ASSERT_NE(b, 0x7F);
    }
    stream += std::to_string(out.size()) + "\n" + out;
    expected.push_back(ExpectedScreen(options));
    states.push_back(CurrentFrameState());
  }
  const auto file = std::filesystem::temp_directory_path() /
                    ("zamp_render_" + std::to_string(seed) + "_" + std::to_string(getpid()) + ".bin");
  {
    std::ofstream(file, std::ios::binary) << stream;
  }
  const std::string script = (std::filesystem::path(__FILE__).parent_path() / "pyte_screen.py").string();
  std::istringstream shown(Run("/usr/bin/python3 " + script + " " + file.string() + " " +
                               std::to_string(terminal_columns) + " " + std::to_string(terminal_rows) +
                               (options.colour ? " colour" : "")));
  std::filesystem::remove(file);
  std::string line;
  int mismatches = 0;
  for (int f = 0; f < frames; ++f) {
    ASSERT_TRUE(std::getline(shown, line)) << "pyte gave no frame " << f << " (is python3-pyte installed?)";
    const FrameState& st = states[static_cast<std::size_t>(f)];
    if (st.cursor_visible) {
      EXPECT_EQ(line, "frame " + std::to_string(f) + " cursor " + std::to_string(st.cursor_row) + " " +
                          std::to_string(st.cursor_col) + " shown");
    } else {
      EXPECT_NE(line.find("hidden"), std::string::npos) << line;
    }
    for (int r = 1; r <= terminal_rows; ++r) {
      for (int c = 1; c <= terminal_columns; ++c) {
        ASSERT_TRUE(std::getline(shown, line));
        if (r > 25 || c > 80) {  // beside the screen the terminal stays blank
          if (line.rfind("32 ", 0) != 0 && mismatches++ < 5) ADD_FAILURE() << "frame " << f << " outside cell " << r << "," << c << ": " << line;
          continue;
        }
        const std::string& want = expected[static_cast<std::size_t>(f)][static_cast<std::size_t>((r - 1) * 80 + c - 1)];
        if (line != want && mismatches++ < 5)
          ADD_FAILURE() << "seed " << seed << " frame " << f << " cell " << r << "," << c << ": terminal shows "
                        << line << ", the screen holds " << want;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(RendererTest, EmulatorRebuildsTheColourScreen) {
  CheckAgainstEmulator({true, true}, 1, 40, 80, 25);
  CheckAgainstEmulator({true, true}, 2, 40, 80, 25);
}

TEST(RendererTest, EmulatorRebuildsTheScreenOnALargerTerminal) { CheckAgainstEmulator({true, true}, 3, 20, 90, 30); }

TEST(RendererTest, EmulatorRebuildsTheMonochromeAsciiScreen) { CheckAgainstEmulator({false, false}, 4, 25, 80, 25); }

// Frames of one step each, so that every frame scrolls: by the region, by
// the whole terminal with the rows below redrawn, or not at all.
TEST(RendererTest, EmulatorRebuildsAPagersScrolls) {
  CheckAgainstEmulator({true, true}, 5, 60, 80, 25, PagerStep, 1);
  CheckAgainstEmulator({true, true}, 6, 30, 90, 30, PagerStep, 1);
  CheckAgainstEmulator({true, true}, 7, 12, 80, 25, OutputStep, 60);
}

// The renderer's figures, measured on its own output.
class RendererBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadless();
    HiddenCursor();
    renderer_.Resize(80, 25);
    Fill();
    full_ = renderer_.Frame(VideoMemory(), CurrentFrameState()).size();
  }
  // Text on every row, as a viewer page: 78 characters in a frame.
  void Fill() {
    for (int r = 1; r <= 25; ++r) {
      std::string text = "\xBA";
      for (int c = 0; c < 78; ++c) text += static_cast<char>('a' + (r * 7 + c) % 26);
      WriteCells(text + "\xBA", r, 1, static_cast<std::uint8_t>(r == 1 ? 0x70 : 0x1F));
    }
  }
  Renderer renderer_;
  std::size_t full_ = 0;
};

TEST_F(RendererBytesTest, NothingChangedSendsNothingAndBuildsNoFrame) {
  EXPECT_GT(full_, 2000u);
  const long built = renderer_.FramesBuilt();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(renderer_.Frame(VideoMemory(), CurrentFrameState()), "");
  EXPECT_EQ(renderer_.FramesBuilt(), built);
  // A change of a cell, of the cursor or a bell builds one again.
  WriteCells("x", 5, 5, 0x1F);
  EXPECT_NE(renderer_.Frame(VideoMemory(), CurrentFrameState()), "");
  NormalCursor();
  EXPECT_NE(renderer_.Frame(VideoMemory(), CurrentFrameState()), "");
  renderer_.Bell();
  EXPECT_EQ(renderer_.Frame(VideoMemory(), CurrentFrameState()), "\a");
  EXPECT_EQ(renderer_.FramesBuilt(), built + 3);
}

// A row ending in blanks of one plain colour ends with erase-to-end-of-line;
// not where the erase would lose what the cells ask for (blinking) or reach
// beyond the screen on a wider terminal.
TEST_F(RendererBytesTest, TrailingBlanksOfOnePlainColourAreErased) {
  WriteCells("short line" + std::string(70, ' '), 12, 1, 0x1F);
  std::string out = renderer_.Frame(VideoMemory(), CurrentFrameState());
  EXPECT_NE(out.find("short line\x1b[K"), std::string::npos) << out;
  EXPECT_LE(out.size(), 25u) << out;

  WriteCells(std::string(60, ' '), 13, 21, 0x9F);  // bit 7 blinks: written out
  out = renderer_.Frame(VideoMemory(), CurrentFrameState());
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos) << out;
  SetBlink(false);  // bit 7 is now a bright background: an erase will do
  WriteCells(std::string(60, ' '), 14, 21, 0x9F);
  out = renderer_.Frame(VideoMemory(), CurrentFrameState());
  EXPECT_NE(out.find("\x1b[K"), std::string::npos) << out;
  SetBlink(true);

  Renderer wide;
  wide.Resize(90, 25);
  wide.Frame(VideoMemory(), CurrentFrameState());
  WriteCells("short line" + std::string(70, ' '), 12, 1, 0x2F);
  out = wide.Frame(VideoMemory(), CurrentFrameState());
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos) << out;
}

TEST_F(RendererBytesTest, OneRowSendsAtMostATenthOfAFullRedraw) {
  std::string text(78, 'Z');
  WriteCells(text, 12, 2, 0x1F);
  const std::size_t row = renderer_.Frame(VideoMemory(), CurrentFrameState()).size();
  EXPECT_LE(row * 10, full_) << row << " bytes for a row, " << full_ << " for the screen";
}

TEST_F(RendererBytesTest, ScrollOfAFullWidthWindowSendsOneNewRow) {
  ScrollWindowUp(2, 1, 24, 80, 1, 0x1F);
  renderer_.Scrolled(2, 24, 1, true);
  WriteCells("\xBA" + std::string(78, 'n') + "\xBA", 24, 1, 0x1F);
  const std::string out = renderer_.Frame(VideoMemory(), CurrentFrameState());
  EXPECT_LE(out.size(), 160u) << out.size();
  EXPECT_EQ(renderer_.Frame(VideoMemory(), CurrentFrameState()), "");
}

// A viewer scrolling line by line: the region is set once, each further line
// costs a line feed at the region's bottom and the new text (the terminal
// fills the new row with the current background: no erase is needed).
TEST_F(RendererBytesTest, RepeatedScrollsKeepTheRegionAndSendOnlyTheNewLine) {
  const std::string line = "a line of text";
  std::vector<std::string> frames;
  for (int i = 0; i < 3; ++i) {
    ScrollWindowUp(1, 1, 24, 80, 1, 0x1F);
    renderer_.Scrolled(1, 24, 1, true);
    WriteCells(line, 24, 1, 0x1F);
    frames.push_back(renderer_.Frame(VideoMemory(), CurrentFrameState()));
  }
  EXPECT_EQ(frames[0], "\x1b[;24r\x1b[24H\n" + line);
  EXPECT_EQ(frames[1], "\r\n" + line);
  EXPECT_EQ(frames[2], frames[1]);
}

// A pager's screen (text above a prompt row) scrolled for the first time
// since it was drawn: the whole terminal scrolls from the prompt row, where
// the new line is drawn first, and the prompt is drawn again; no scroll
// region is set up, and the new row comes in blank in the prompt's colours.
TEST_F(RendererBytesTest, FirstScrollAboveAPromptScrollsTheWholeTerminal) {
  auto text = [](int n) { return "line " + std::to_string(n) + " of the text"; };
  for (int r = 1; r <= 24; ++r) WriteCells(text(r) + std::string(80 - text(r).size(), ' '), r, 1, 0x07);
  WriteCells(":" + std::string(79, ' '), 25, 1, 0x07);
  renderer_.Frame(VideoMemory(), CurrentFrameState());
  WriteCells("X", 12, 1, 0x07);  // the cursor is left in the middle
  renderer_.Frame(VideoMemory(), CurrentFrameState());
  std::vector<std::string> frames;
  for (int n = 25; n <= 26; ++n) {
    ScrollWindowUp(1, 1, 24, 80, 1, 0x07);
    renderer_.Scrolled(1, 24, 1, true);
    WriteCells(text(n), 24, 1, 0x07);
    frames.push_back(renderer_.Frame(VideoMemory(), CurrentFrameState()));
  }
  EXPECT_EQ(frames[0], "\x1b[25H" + text(25) + "\n\r:");
  EXPECT_EQ(frames[1], "\r" + text(26) + "\n\r:");
}

// The viewer's line down: a visible cursor at the start of the new row, the
// line number on the status row below the region. A short frame leaves the
// cursor shown (the terminal takes it in one read); the way to the status and
// back is the shortest the margins allow.
TEST_F(RendererBytesTest, ViewerLineDownGoesToTheStatusAndBack) {
  WriteCells("Line : 1 ", 25, 31, 0x1F);
  CursorToAbsolute(1, 24);
  NormalCursor();
  renderer_.Invalidate();  // a long frame: drawn with the cursor hidden
  const std::string full = renderer_.Frame(VideoMemory(), CurrentFrameState());
  EXPECT_EQ(full.rfind("\x1b[?25l", 0), 0u);
  EXPECT_EQ(full.substr(full.size() - 6), "\x1b[?25h");
  std::vector<std::string> frames;
  for (char n : {'2', '3'}) {
    ScrollWindowUp(2, 1, 24, 80, 1, 0x1F);
    renderer_.Scrolled(2, 24, 1, true);
    WriteCells("a line of text", 24, 1, 0x1F);
    WriteCells(std::string(1, n), 25, 38, 0x1F);
    frames.push_back(renderer_.Frame(VideoMemory(), CurrentFrameState()));
  }
  EXPECT_EQ(frames[0], "\x1b[2;24r\x1b[24H\na line of text\x1b[25;38H2\r\x1bM");
  EXPECT_EQ(frames[1], "\na line of text\x1b[25;38H3\r\x1bM");
}

TEST(RendererSizeTest, TooSmallTerminalGetsOneLineRequest) {
  StartHeadless();
  const std::string row(80, 'X');
  for (int r = 1; r <= 25; ++r) WriteCells(row, r, 1, 0x1F);
  Renderer renderer;
  renderer.Resize(70, 20);
  const std::string out = renderer.Frame(VideoMemory(), CurrentFrameState());
  EXPECT_NE(out.find(EnlargeRequest(80, 25).substr(0, 69)), std::string::npos);
  EXPECT_EQ(renderer.Frame(VideoMemory(), CurrentFrameState()), "");  // said once
  EXPECT_TRUE(renderer.ShowingRequest());
  renderer.Resize(80, 25);
  EXPECT_GT(renderer.Frame(VideoMemory(), CurrentFrameState()).size(), 2000u);  // then all is painted
  EXPECT_FALSE(renderer.ShowingRequest());
}

}  // namespace
}  // namespace zamp::platform
