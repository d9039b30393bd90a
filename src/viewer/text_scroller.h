#pragma once
// The scrolling text window: a rectangle of the screen that shows consecutive
// lines of a numbered sequence from a first visible line and a first visible
// column, with a command loop that scrolls, pages, searches and toggles the
// display modes.
//
// The window does not know where its lines come from: a derived type supplies
// them through GetLine. The operations a derived type may replace are the
// virtual functions below, declared in the order of their slots (0 GetLine to
// 9 AnsiView); the file viewer and its help list replace some of them.
//
// Coordinates are absolute screen positions (column, row), counted from 1.
// Lines count from 1; columns of a line count from 1.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/keyboard.h"

namespace zamp::viewer {

// Characters of SearchText at most.
inline constexpr std::size_t kSearchTextCapacity = 80;
// Scrolling right stops when FirstColumn reaches this minus Width (175 for
// an 80-column window), so the line's last possible character stays hidden.
inline constexpr int kLastLineColumn = 255;

// Key codes of the command loop beyond those of ui/keyboard.h.
inline constexpr ui::KeyCode kKeyCtrlLeft = 0xF3;
inline constexpr ui::KeyCode kKeyCtrlRight = 0xF4;
inline constexpr char kFormFeed = '\x0C';

// Milliseconds between two steps of auto-scroll, shared by every scroller and
// kept from one auto-scroll to the next; 750 at program start.
extern std::uint16_t AutoScrollDelay;

class TextScroller {
 public:
  using KeyProcedure = std::function<ui::KeyCode()>;

  TextScroller() = default;
  virtual ~TextScroller() = default;
  TextScroller(const TextScroller&) = delete;
  TextScroller& operator=(const TextScroller&) = delete;

  // Sets the rectangle, Attr and TotalLines; first line and column 1, the
  // three switches off, SearchText empty, the search insensitive to case,
  // KeyProc GetKey. Draws nothing.
  void InitScroller(int left, int top, int right, int bottom, std::uint8_t attr,
                    std::int32_t total_lines);
  // Releases nothing: the window on the screen belongs to the derived type.
  void DoneScroller() {}

  // ---- Replaceable operations, in slot order ------------------------------------
  // 0: the text of line n (a derived type supplies it).
  virtual std::string GetLine(std::int32_t n) = 0;
  // 1: draws window row r (1 to Height); prints the whole line as well while
  // PrintMode is on and r is not the first row.
  virtual void DrawLine(int r);
  // 2: the last line at the bottom of the window (FirstColumn stays).
  virtual void GoEnd();
  // 3, 4: nothing here.
  virtual void DrawStatus() {}
  virtual void ShowHelp() {}
  // 5: runs commands until a key that is not one; returns that key as read.
  virtual ui::KeyCode HandleKeys();
  // 6: the answer to a prompt; empty here.
  virtual std::string AskValue(std::string_view prompt);
  // 7: nothing here.
  virtual void StatusMessage(std::string_view text, bool alert);
  // 8: the forward search (viewer_search.cpp).
  virtual void FindNext();
  // 9: nothing here.
  virtual void AnsiView() {}

  // FindNext's loop (not one of the slots): the first line from `from` to
  // TotalLines whose GetLine text holds SearchText as FindNext compares it
  // (LineMatches), 0 when none. Here every line is read through GetLine; a
  // derived type that knows where its lines come from may find the same
  // line faster.
  virtual std::int32_t FindMatch(std::int32_t from);

  // ---- Drawing and movement; each leaves the window drawn -------------------------
  void Redraw();
  void ClearRows();
  void ScrollDown();
  void ScrollUp();
  void ScrollLeft(int columns);
  void ScrollRight(int columns);
  void GoTop();
  void PageUp();
  void PageDown();
  void GoToLine(std::int32_t n);
  // Scrolls one line per AutoScrollDelay until the last line is one row below
  // the window or a key that is not a digit arrives; a digit d sets the delay
  // to 150 * (d + 1) milliseconds.
  void AutoScroll();

  // ---- State, as the derived types and the command loop share it -------------------
  int Left = 1, Top = 1, Right = 1, Bottom = 1;
  int Height = 1, Width = 1;
  std::int32_t FirstLine = 1;
  std::int32_t TotalLines = 0;
  int FirstColumn = 1;
  std::uint8_t Attr = 0x07;
  bool HexMode = false;
  bool StripMode = false;
  bool PrintMode = false;
  std::string SearchText;  // at most kSearchTextCapacity; upper case unless CaseSensitive
  bool CaseSensitive = false;
  KeyProcedure KeyProc = ui::GetKey;
};

}  // namespace zamp::viewer
