/*
 * Keeps a window of Height rows over a numbered sequence of lines and drives it from the keyboard.
 * The command loop turns each key into a change of FirstLine, FirstColumn or a mode switch, and
 * the drawing that follows works out every row from those fields and fetches its text through
 * GetLine. InitScroller has to come first, because paging, scrolling and drawing all rest on the
 * Height, Width and TotalLines it sets.
 */
#include "viewer/text_scroller.h"

#include <algorithm>

#include "platform/screen/video.h"
#include "ui/printer.h"
#include "util/strings.h"

namespace zamp::viewer {

std::uint16_t AutoScrollDelay = 750;

namespace {

constexpr char kSearchPrompt[] = "Search for:";
constexpr int kCtrlArrowColumns = 8;
constexpr std::uint16_t kAutoScrollStep = 150;  // milliseconds per digit step

}  // namespace

void TextScroller::InitScroller(int left, int top, int right, int bottom, std::uint8_t attr,
                                std::int32_t total_lines) {
  Left = left;
  Top = top;
  Right = right;
  Bottom = bottom;
  Height = bottom - top + 1;
  Width = right - left + 1;
  TotalLines = total_lines;
  FirstLine = 1;
  FirstColumn = 1;
  HexMode = false;
  StripMode = false;
  PrintMode = false;
  SearchText.clear();
  CaseSensitive = false;
  // This replaces a key source set earlier, so a caller's own KeyProc has to be assigned after
  // InitScroller.
  KeyProc = ui::GetKey;
  Attr = attr;
}

void TextScroller::DrawLine(int r) {
  const std::string s = GetLine(FirstLine + r - 1);
  const std::size_t from = static_cast<std::size_t>(FirstColumn - 1);
  const std::string_view rest = from < s.size() ? std::string_view(s).substr(from) : std::string_view();
  const int row = Top + r - 1;
  platform::WriteCells(util::FitLeft(rest, Width), row, Left, Attr);
  platform::CursorToAbsolute(Left, row);
  // With more than one row, scrolling down draws row Height and so prints the new line, while
  // scrolling up draws row 1 and prints nothing.
  if (PrintMode && r > 1) ui::PrinterWriteLine(s);
}

void TextScroller::Redraw() {
  for (int r = 1; r <= Height; ++r) DrawLine(r);
}

void TextScroller::ClearRows() {
  const std::string blanks(static_cast<std::size_t>(std::max(Width, 0)), ' ');
  for (int row = Top; row <= Bottom; ++row) platform::WriteCells(blanks, row, Left, Attr);
}

// The rows move by the video scroll service, so one step fetches and draws
// only the line that comes into view.
void TextScroller::ScrollDown() {
  if (FirstLine + Height - 1 >= TotalLines) return;
  ++FirstLine;
  if (Height > 1) platform::ScrollWindowUp(Top, Left, Bottom, Right, 1, Attr);
  DrawLine(Height);
}

void TextScroller::ScrollUp() {
  if (FirstLine == 1) return;
  --FirstLine;
  if (Height > 1) platform::ScrollWindowDown(Top, Left, Bottom, Right, 1, Attr);
  DrawLine(1);
}

void TextScroller::ScrollLeft(int columns) {
  FirstColumn = std::max(FirstColumn - columns, 1);
  Redraw();
}

void TextScroller::ScrollRight(int columns) {
  // The outer max holds FirstColumn at 1 when Width is 255 or more.
  FirstColumn = std::max(std::min(FirstColumn + columns, kLastLineColumn - Width), 1);
  Redraw();
}

void TextScroller::GoTop() {
  FirstLine = 1;
  FirstColumn = 1;
  Redraw();
}

void TextScroller::GoEnd() {
  FirstLine = Height <= TotalLines ? TotalLines - Height + 1 : 1;
  Redraw();
}

void TextScroller::PageUp() {
  FirstLine = Height < FirstLine ? FirstLine - Height : 1;
  Redraw();
}

void TextScroller::PageDown() {
  // A whole page is taken only while it ends before the last line. With 100 lines and Height 20,
  // FirstLine 60 moves to 80, but 61 goes through GoEnd to 81.
  if (TotalLines - 1 >= FirstLine - 1 + 2 * Height) {
    FirstLine += Height;
    Redraw();
  } else {
    GoEnd();
  }
}

// n is taken as it is, so the caller keeps it within 1 to TotalLines. Near the end the line still
// goes to the top row, with rows below it past the last line.
void TextScroller::GoToLine(std::int32_t n) {
  FirstLine = n;
  Redraw();
}

void TextScroller::AutoScroll() {
  // With 100 lines and Height 20 this ends at FirstLine 80. The key that stops it earlier is used
  // up here and does not reach the command loop.
  while (FirstLine < TotalLines - Height) {
    if (ui::KeyWaiting()) {
      const ui::KeyCode k = KeyProc();
      if (k < '0' || k > '9') return;
      // Digit 0 gives 150 milliseconds, 4 gives 750 and 9 gives 1500.
      AutoScrollDelay = static_cast<std::uint16_t>(kAutoScrollStep * (k - '0' + 1));
    } else {
      ScrollDown();
      DrawStatus();
      platform::Delay(AutoScrollDelay);
    }
  }
}

std::string TextScroller::AskValue(std::string_view /*prompt*/) { return {}; }

void TextScroller::StatusMessage(std::string_view /*text*/, bool /*alert*/) {}

ui::KeyCode TextScroller::HandleKeys() {
  ui::KeyCode k = 0;
  for (bool command = true; command;) {
    DrawStatus();
    k = KeyProc();
    // The code page 437 upper-casing also folds extended keys whose codes
    // fall on accented small letters: Alt-D (A0, a with acute) acts as A.
    switch (static_cast<ui::KeyCode>(util::UpperChar(static_cast<char>(k)))) {
      case ui::kKeyF1: ShowHelp(); break;
      case ui::kKeyDown: ScrollDown(); break;
      case ui::kKeyUp: ScrollUp(); break;
      case ui::kKeyRight: ScrollRight(1); break;
      case ui::kKeyLeft: ScrollLeft(1); break;
      case kKeyCtrlRight: ScrollRight(kCtrlArrowColumns); break;
      case kKeyCtrlLeft: ScrollLeft(kCtrlArrowColumns); break;
      case ui::kKeyPgUp: PageUp(); break;
      case ui::kKeyPgDn: PageDown(); break;
      case ui::kKeyHome: GoTop(); break;
      case ui::kKeyEnd: GoEnd(); break;
      case 'F':
      case 'C':
        SearchText = util::Cut(AskValue(kSearchPrompt), kSearchTextCapacity);
        CaseSensitive = k == 'C' || k == 'c';
        // MatchNoCase upper-cases only the line, so the pattern must be in upper case before
        // FindNext runs. An empty answer makes FindNext return at once.
        if (!CaseSensitive) SearchText = util::UpperText(SearchText);
        FindNext();
        break;
      case 'N': FindNext(); break;
      case 'A': AutoScroll(); break;
      case 'P':
        if (PrintMode) ui::PrinterWrite(std::string(1, kFormFeed));
        // The switch changes before Redraw, so turning printing on at once prints the lines now in
        // rows 2 to Height.
        PrintMode = !PrintMode;
        DrawStatus();
        Redraw();
        break;
      case 'S':
        StripMode = !StripMode;
        DrawStatus();
        Redraw();
        break;
      case 'H':
        HexMode = !HexMode;
        Redraw();
        DrawStatus();
        break;
      case 'T':
        AnsiView();
        GoTop();
        break;
      default: command = false; break;
    }
  }
  // Leaving the loop ends the printed page but keeps PrintMode on, so a later HandleKeys call goes
  // on printing.
  if (PrintMode) ui::PrinterWrite(std::string(1, kFormFeed));
  return k;
}

}  // namespace zamp::viewer
