#pragma once
// The window stack: every box the user sees is a window on it.
//
// Opening a window saves the cells it will cover (its shadow included), draws
// the framed box, optionally exploding, with an optional shadow, and makes the
// box's interior the current window of the screen (platform SetWindow), so
// that text output and clearing stay inside it. Closing the top window puts
// the covered cells back exactly, optionally with an animation, and makes the
// window below current again. Windows close strictly in reverse order; there
// are no handles. Slot 0 is the base and describes the whole screen.
//
// Coordinates are absolute (row and column from 1); sizes include the frame.
// See ui/window_geometry.h for the record, the styles, shadows and effects.
#include <cstdint>
#include <string_view>

#include "ui/colours.h"
#include "ui/window_geometry.h"

namespace zamp::ui {

inline constexpr int kMaxWindows = 30;

// Resets the stack: every slot emptied, slot 0 the whole screen in TextColour
// (set to colour first when clear is set, and the screen then cleared).
void InitWindowStack(Attr colour, bool clear);
// Start-up of the module: InitWindowStack(0x07, false).
void StartWindowStack();

// Pushes a framed window. With 30 windows open it writes two bells and
// "Too Many Windows!" to the standard text output and changes nothing else.
void OpenWindow(int top, int left, int height, int width, Attr fill_colour, Attr frame_colour,
                int style, int shadow, int effect);
// As OpenWindow, with a frame in the 3-D look (edge 7 raised, 8 sunken);
// style 2, 3 or 4, anything else becomes 3.
void OpenRaisedWindow(int top, int left, int height, int width, Attr fill_colour,
                      Attr frame_colour, int style, int shadow, int effect, int edge);
// The main screen's double box: an outer raised frame one row above and two
// columns on each side of a sunken inner box of height rows; the arguments are
// first adjusted to fit the screen. OpenDoubleBox(1, 1, ScreenRows,
// ScreenColumns, ScreenRows, colour, 11, 20) frames the whole screen.
void OpenDoubleBox(int top, int left, int height, int width, int outer_height, Attr colour,
                   int shadow, int effect);

// Pops the top window with its own closing effect; nothing when none is open.
void CloseWindow();
// The same without any animation.
void CloseWindowNow();
void CloseAllWindows();
void CloseAllWindowsNow();

// Title alignments and borders.
inline constexpr int kBorderTop = 4;
inline constexpr int kBorderBottom = 5;
inline constexpr int kAlignLeft = 7;
inline constexpr int kAlignRight = 8;
inline constexpr int kAlignCentre = 10;  // any other value centres too
inline constexpr int kShiftUp = 1;
inline constexpr int kShiftDown = 2;
// Writes text (not clipped, WriteAt) on the top window's top (border 4) or
// bottom (border 5) border, left, right or centred. A title wider than the
// window starts at the window's left column.
void WriteWindowTitle(int border, int align, Attr colour, std::string_view text);
// As WriteWindowTitle, one row higher for shift 1, one lower for shift 2.
void WriteWindowTitleShifted(int border, int align, int shift, Attr colour, std::string_view text);

// Fills the top window's interior with blanks in its fill colour and puts the
// cursor at the interior's top-left.
void ClearTopWindow();

int TopWindowTop();
int TopWindowBottom();
int TopWindowLeft();
int TopWindowRight();

// The number of open windows (0: only the base).
int TopIndex();
// The record of slot index (0 to 30).
const WindowRecord& WindowAt(int index);
// Whether slot index holds saved cells.
bool WindowSaved(int index);

}  // namespace zamp::ui
