/*
 * Runs a viewing session from saved screen to restored screen. ViewFile has OpenViewer set up the
 * window, the indexed file and the scroller, in that order, then hands control to HandleKeys until
 * Esc. The scroller asks for lines by number; GetLine fetches them through MoveToLine and shapes
 * them with ShownLine under the current hexadecimal and strip modes. Status texts go to StatusRow,
 * just below the window, and waits for a key go through KeyProc, so both must be set before the
 * first message.
 */
#include "viewer/file_viewer.h"

#include <algorithm>
#include <cstdio>

#include "platform/run_time/exit_chain.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"
#include "ui/ask_with_history.h"
#include "ui/on_off_words.h"
#include "ui/screen_save.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "ui/window_stack.h"
#include "util/strings.h"
#include "viewer/help_list.h"
#include "viewer/status_row.h"
#include "viewer/viewer_lines.h"

namespace zamp::viewer {

std::string ViewerAnswer;

namespace {

constexpr int kAnsiProbeLines = 20;
constexpr std::uint8_t kHelpFrameStyle = 3;
constexpr std::uint8_t kHelpShadow = 13;
// Rows 4 to 21 make 18 rows, as many as kHelpRows, so the whole table fits without scrolling. The
// rectangle lies inside the window that ShowHelp opens at row 2, column 20, 22 rows high and 40
// columns wide; change them together.
constexpr int kHelpLeft = 22, kHelpTop = 4, kHelpRight = 58, kHelpBottom = 21;
constexpr std::size_t kMessageLength = 80;
constexpr int kMessageColumn = 3;
constexpr int kHistoryList = 1;
constexpr int kAnyCharacter = 0;

// The text rectangle of the viewer's window: below its title row without a
// frame, inside the frame otherwise.
struct TextRect {
  int left, top, right, bottom;
};

// For a window of 80 by 24 at column 1, row 1, the plain layout gives columns 1 to 80 and rows 2
// to 24, the framed one columns 2 to 79 and rows 2 to 23.
TextRect TextRectangle(const ui::WindowRecord& w, bool plain_layout) {
  if (plain_layout) return {w.left, w.top + 1, w.left + w.width - 1, w.top + w.height - 1};
  return {w.left + 1, w.top + 1, w.left + w.width - 2, w.top + w.height - 2};
}

[[noreturn]] void EndForLackOfMemory() {
  // Written after the terminal is put back, so that it stays readable.
  platform::StopScreen();
  std::fputs("Not enough memory.\n", stdout);
  std::fflush(stdout);
  platform::Halt(1);
}

}  // namespace

FileViewer::OpenResult FileViewer::OpenViewer(int left, int top, int right, int bottom,
                                              std::uint8_t a, std::uint8_t b, std::uint8_t c,
                                              std::uint8_t d, std::uint8_t e, bool plain_layout,
                                              std::uint32_t buffer_bytes,
                                              std::string_view file_name, std::string_view title,
                                              TextKind kind) {
  ColourA = a;
  ColourB = b;
  ColourC = c;
  ColourD = d;
  ColourE = e;
  PlainLayout = plain_layout;
  AnsiDelay = kAnsiStartDelay;
  KeyProc = ui::GetKey;

  // Clipped before StatusRow is derived from it: on a screen of 25 rows, a bottom of 25 becomes 24
  // and the status row is 25.
  bottom = std::min(platform::ScreenRows - 1, bottom);
  StatusRow = std::min(platform::ScreenRows, bottom + 1);
  const std::string caption = " VIEW : " + std::string(title) + " ";
  // Titles are not clipped where they are written: a long one (a long path)
  // is cut to one column less than the window is wide, so that centred it
  // stays on its row, off the text rows and the inner frame.
  const auto fitted = [&caption] {
    // Measures the top window, so the caption may be fitted only after the viewer's own window is
    // open. A window 80 wide leaves 79 characters.
    const int room = std::max(ui::WindowAt(ui::TopIndex()).width - 1, 0);
    return util::Cut(caption, static_cast<std::size_t>(room));
  };
  if (PlainLayout) {
    StatusColumn = left;
    ui::OpenWindow(top, left, bottom - top + 1, right - left + 1, ColourB, ColourA, ui::kNoFrame,
                   ui::kNoShadow, ui::kEffectNone);
    ui::WriteWindowTitle(ui::kBorderTop, ui::kAlignCentre, ColourC, fitted());
  } else {
    StatusColumn = left + 2;
    ui::OpenDoubleBox(top, left, bottom - top + 1, right - left + 1, platform::ScreenRows, ColourB,
                      ui::kNoShadow, ui::kEffectExplode);
    ui::WriteWindowTitleShifted(ui::kBorderTop, ui::kAlignCentre, ui::kShiftUp, ColourC, fitted());
  }
  // Lets CloseViewer close the window once and skip it on a repeated call.
  window_open_ = true;
  StatusMessage("Reading ...", false);
  platform::FlushScreen();  // indexing a large file takes a moment

  // A null result means memory ran short; trouble with the file itself comes back as an object
  // with its Status set.
  Lines = OpenPagedFile(file_name, buffer_bytes, kind);
  if (!Lines) {
    StatusMessage("Big Problem ???? .. Any Key", true);
    KeyProc();
    // The window is still open on this result; ViewFile answers it by ending the program.
    return OpenResult::kNoMemory;
  }
  // End of file is let through, so an empty file opens as a view with no lines. Other statuses,
  // kTooManyLines among them, refuse the file.
  if (Lines->Status != kBlocksOk && Lines->Status != kBlocksEndOfFile) {
    StatusMessage(StatusText(Lines->Status) + " .. any Key", true);
    KeyProc();
    // Copied before CloseViewer releases Lines, which holds the status.
    OpenStatus = Lines->Status;
    CloseViewer();
    return OpenResult::kFileError;
  }
  const TextRect r = TextRectangle(ui::WindowAt(ui::TopIndex()), PlainLayout);
  // Needs the finished index, since FileLines sets how far the scroller can go.
  InitScroller(r.left, r.top, r.right, r.bottom, ColourA, static_cast<std::int32_t>(Lines->FileLines));
  return OpenResult::kOpened;
}

void FileViewer::CloseViewer() {
  if (window_open_) ui::CloseWindowNow();
  window_open_ = false;
  if (Lines) ClosePagedFile(*Lines);
  Lines.reset();
  DoneScroller();
}

bool FileViewer::StartsWithAnsi() {
  const std::int32_t probe = std::min<std::int32_t>(kAnsiProbeLines, TotalLines);
  for (std::int32_t n = 1; n <= probe; ++n) {
    // Tests the line as it would be shown, so the modes matter; ViewFile calls this before any key
    // can change them.
    if (GetLine(n).find("\x1B[") != std::string::npos) return true;
  }
  return false;
}

// A line that cannot be had shows as an empty line; the file's status is
// cleared so the next line is tried afresh.
std::string FileViewer::GetLine(std::int32_t n) {
  // Numbers below 1 must stop here, as the cast to unsigned would turn -1 into a huge line number.
  // Numbers past the end are refused by MoveToLine.
  if (!Lines || n < 1) return {};
  MoveToLine(*Lines, static_cast<std::uint32_t>(n));
  if (Lines->Status != kBlocksOk) {
    Lines->Status = kBlocksOk;
    return {};
  }
  return ShownLine(Lines->LineText, HexMode, StripMode, platform::ScreenColumns);
}

// The row, from StatusColumn (the keys, then the numbers and switches):
//   " PgDn,PgUp,Home,End,↑,↓,←,→         Line : 1     Col : 1    Strip[OFF]  Print[OFF]"
void FileViewer::DrawStatus() {
  const std::string keys = " ~PgDn,PgUp,Home,End,\x18,\x19,\x1B,\x1A~";
  // Written first and padded across the row, so it wipes an earlier message; the fields below are
  // then laid over it.
  WriteStatusMarked(StatusRow, StatusColumn, ColourD, ColourE, util::PadSpaces(keys, Right + 2));
  const std::string line = util::FormatNumber(FirstLine, 6, false);
  WriteStatusMarked(StatusRow, StatusColumn + 30, ColourD, ColourE, "~Line : ~" + line);
  // A line number of more than six digits (a file of a million lines and
  // more) would be cut by the texts after it: they move right instead.
  const int shift = std::max(static_cast<int>(line.size()) - 6, 0);
  // A line number of 1234567 has 7 characters, so shift is 1 and this field starts at offset 44
  // instead of 43.
  WriteStatusMarked(StatusRow, StatusColumn + 43 + shift, ColourD, ColourE,
                    "~Col : ~" + util::FormatNumber(FirstColumn, 6, false));
  WriteStatusMarked(StatusRow, StatusColumn + 54 + shift, ColourD, ColourE,
                    "~Strip[~" + ui::OnOffWord(StripMode ? 1 : 0, 0) + "~]~");
  WriteStatusMarked(StatusRow, StatusColumn + 66 + shift, ColourD, ColourE,
                    "~Print[~" + ui::OnOffWord(PrintMode ? 1 : 0, 0) + "~]~");
}

void FileViewer::StatusMessage(std::string_view text, bool alert) {
  const std::string message = util::Cut(text, kMessageLength);
  if (alert) ui::ClickSound();
  // The two characters fill columns 1 and 2, right before the message at kMessageColumn.
  if (PlainLayout) WriteStatusText(StatusRow, 1, ColourD, "> ");
  WriteStatusText(StatusRow, kMessageColumn, ColourD,
                  util::FitLeft(message, ui::WindowAt(ui::TopIndex()).width));
}

void FileViewer::ShowHelp() {
  ui::OpenWindow(2, 20, 22, 40, ColourB, ColourA, kHelpFrameStyle, kHelpShadow, ui::kEffectNone);
  ui::WriteWindowTitle(ui::kBorderTop, ui::kAlignCentre, ColourC, " VIEW : HELP ");
  ui::WriteWindowTitle(ui::kBorderBottom, ui::kAlignLeft,
                       static_cast<std::uint8_t>(ColourD | platform::BlinkBit()),
                       " Any Key Continues ");
  HelpList help;
  help.InitScroller(kHelpLeft, kHelpTop, kHelpRight, kHelpBottom, ColourA, kHelpRows);
  help.Redraw();
  KeyProc();
  ui::FlushKeyboard();
  ui::CloseWindowNow();
  help.DoneScroller();
  // The viewer's own rows are drawn again once the help window is gone.
  Redraw();
}

std::string FileViewer::AskValue(std::string_view prompt) {
  std::uint8_t key = 0;
  ui::AskWithHistory(ViewerAnswer, " ENTER VALUE ", std::string(prompt) + " ", ColourA, ColourE,
                     ColourD, kAnyCharacter, kHistoryList, key, kViewerAnswerCapacity);
  // An empty result stands both for a prompt left without Enter and for an empty answer, so
  // callers cannot tell them apart.
  return key == ui::kKeyEnter ? ViewerAnswer : std::string();
}

std::int16_t ViewFile(std::string_view file_name, std::string_view title, std::uint8_t a,
                      std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint8_t e,
                      std::uint8_t /*unused*/, bool plain_layout, std::uint32_t block_bytes,
                      TextKind kind) {
  ui::ScreenSave screen;
  ui::SaveScreen(screen);
  const std::uint8_t colour = platform::TextColour;
  platform::TextColour = a;
  // The upper-cased name is the one opened, not just the one shown as the default caption.
  const std::string name = util::UpperText(file_name);
  const std::string caption = util::BlankDefault(title, name);
  platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);

  FileViewer viewer;
  switch (viewer.OpenViewer(1, 1, platform::ScreenColumns, platform::ScreenRows, a, b, c, d, e,
                            plain_layout, block_bytes, name, caption, kind)) {
    case FileViewer::OpenResult::kNoMemory:
      // Does not return, so control cannot run on into the next case.
      EndForLackOfMemory();
    case FileViewer::OpenResult::kFileError:
      // OpenViewer has already closed the viewer on this path, leaving only the screen to restore.
      break;
    case FileViewer::OpenResult::kOpened:
      // The play-through comes first and puts the screen back; GoTop then starts normal viewing at
      // the first line.
      if (viewer.StartsWithAnsi()) viewer.AnsiView();
      viewer.GoTop();
      // The body is empty because HandleKeys does the work; its result serves only to detect Esc.
      while (viewer.HandleKeys() != ui::kKeyEsc) {
      }
      viewer.CloseViewer();
      break;
  }
  ui::RestoreScreen(screen);
  platform::TextColour = colour;
  // OpenStatus is a member of the viewer, not of Lines, so it can still be read after closing.
  return viewer.OpenStatus;
}

}  // namespace zamp::viewer
