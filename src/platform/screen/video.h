#pragma once
// The text screen: video memory, the current window, the cursor, the blink
// switch, text modes, delays and the BIOS video services the program uses.
//
// The screen is a block of cells in the process, one character byte (code
// page 437) and one attribute byte each, row after row, exactly as PC video
// memory: row r, column c (from 1) is at byte ((r-1) * ScreenColumns + c-1) * 2.
// Everything written here is read back unchanged. A renderer brings the cells
// to the terminal at FlushScreen (and before every wait: Delay, IdleSlice), or
// keeps them only in memory in the headless mode (platform/screen_backend.h).
//
// Positions are absolute and count from 1 unless a comment says otherwise.
// Attribute byte: foreground in bits 0-3, background in bits 4-6, bit 7 blink
// (a bright background while blinking is off).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen/speaker.h"  // SoundOn, SoundOff belong to this component too

namespace zamp::platform {

inline constexpr int kScreenColumnsMax = 80;
inline constexpr int kScreenRowsMax = 50;
inline constexpr std::size_t kVideoBytesMax = kScreenColumnsMax * kScreenRowsMax * 2;

// Video mode words. kFont8x8 is the flag of the 8-by-8 font (43 or 50 rows).
inline constexpr std::uint16_t kModeColour80 = 3;
inline constexpr std::uint16_t kModeMono80 = 7;
inline constexpr std::uint16_t kFont8x8 = 0x100;

// DisplayType values.
inline constexpr std::uint8_t kDisplayMono = 0;
inline constexpr std::uint8_t kDisplayCga = 1;
inline constexpr std::uint8_t kDisplayVga = 2;  // 2 and up: EGA, MCGA, VGA

// Cursor shape words as the BIOS keeps them: start line in the high byte, end
// line in the low byte; bit 13 set hides the cursor.
inline constexpr std::uint16_t kCursorHidden = 0x2000;
inline constexpr std::uint16_t kCursorNormalColour = 0x0607;
inline constexpr std::uint16_t kCursorNormalMono = 0x0C0D;

// ---- Shared variables -------------------------------------------------------
// Set by the program:
extern std::uint8_t TextColour;     // attribute of the text device and of ClearWindow
extern bool SnowCheck;              // no effect on this screen; kept for the program's rules
extern bool BiosScroll;             // no effect on this screen; kept for the program's rules
extern bool MapColoursToMono;       // read by the program when it picks colours
extern bool BreakCheck;             // Ctrl-C ends the program (exit code 255) while on
// Kept by this component (read them, do not assign them):
extern int ScreenColumns;           // always 80
extern int ScreenRows;              // 25, or 43/50 with the 8-by-8 font
extern std::uint8_t DisplayType;    // kDisplayMono or kDisplayVga on a terminal
extern std::uint16_t VideoMode;     // kModeColour80 or kModeMono80, | kFont8x8
extern std::uint16_t VideoSegment;  // 0xB000 in mode 7, else 0xB800
extern int WindowLeft, WindowTop, WindowRight, WindowBottom;  // current window, absolute

// ---- Video memory ------------------------------------------------------------
// The cells, ScreenRows * ScreenColumns * 2 bytes in use (room for kVideoBytesMax).
// Writing through this pointer is allowed (as the program writes video memory);
// the renderer finds every changed cell at the next flush.
std::uint8_t* VideoMemory();
std::size_t VideoBytes();  // ScreenRows * ScreenColumns * 2

// Pointer to the cell at (row, col), or nullptr when it is off the screen.
std::uint8_t* CellAddress(int row, int col);
// The character and attribute at (row, col); 0 for a position off the screen.
std::uint8_t CellChar(int row, int col);
std::uint8_t CellAttr(int row, int col);

// ---- Direct writes (no cursor move, no wrap at the row's end: the text goes on
// into the next row as video memory does; nothing beyond the last cell is written)
void WriteCells(std::string_view text, int row, int col, std::uint8_t attr);
// As WriteCells; characters 1, 2 and 3 are not shown and take no column: each
// switches to attrs[1..3], the same one again switches back to attrs[0].
void WriteCellsSwitched(std::string_view text, int row, int col,
                        const std::array<std::uint8_t, 4>& attrs);
// Rewrites only the attribute bytes of count cells.
void SetCellColours(int count, int row, int col, std::uint8_t attr);
// Copies count cells (2 bytes each) from source to dest; either may point into
// VideoMemory(), and the two may overlap.
void MoveCells(const std::uint8_t* source, std::uint8_t* dest, std::size_t count);

// ---- Window and cursor --------------------------------------------------------
// Makes (x1, y1)-(x2, y2) (column, row) the current window; ignored when any
// edge is off the screen or the rectangle is empty.
void SetWindow(int x1, int y1, int x2, int y2);
// Fills the current window with blanks in TextColour; cursor to its top left.
void ClearWindow();
int CursorColumn();  // relative to the current window, from 1
int CursorRow();     // relative to the current window, from 1
void CursorToAbsolute(int col, int row);
// Position word as the BIOS gives it: (row-1) in the high byte, (col-1) in the low.
void GetCursor(std::uint16_t& position, std::uint16_t& shape);
void RestoreCursor(std::uint16_t position, std::uint16_t shape);
std::uint16_t CursorShape();
void SetCursorShape(std::uint16_t shape);
void NormalCursor();  // kCursorNormalColour, kCursorNormalMono in mode 7
void HiddenCursor();

// ---- Blink, modes ----------------------------------------------------------------
void SetBlink(bool on);
std::uint8_t BlinkBit();  // 0x80 while blinking is on, else 0
// Mode kModeColour80 or kModeMono80, with kFont8x8 for 43/50 rows when the
// terminal has them. Clears the screen, resets the window to the whole screen.
void SetTextMode(std::uint16_t mode);
bool Font8x8Active();
// Re-reads the adapter class, mode, screen size and segment from the backend.
void RefreshVideoState();

// ---- BIOS video services ---------------------------------------------------------
// Interrupt 10h functions 06h and 07h: moves the rectangle's contents up or down
// by lines rows and fills the vacated rows with blanks in attr; lines 0 (or at
// least the height) blanks the whole rectangle. Off-screen edges are cut.
void ScrollWindowUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
void ScrollWindowDown(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
// Interrupt 10h function 1A00h: the active display code, 8 (VGA colour) or
// 7 (VGA monochrome, on a terminal without colours).
std::uint8_t DisplayCombinationCode();
// Interrupt 11h: the equipment word. Bits 14-15 hold the number of printers (3),
// bits 4-5 the initial video mode (2 = colour 80 columns, 3 = monochrome).
std::uint16_t EquipmentWord();

// ---- Timing ----------------------------------------------------------------------
// Flushes the screen, then waits ms milliseconds (sleeping, not spinning).
void Delay(std::uint32_t ms);
// One pass of a key-waiting loop: flushes the screen and sleeps until terminal
// input arrives or about one timer tick (55 ms) has passed.
void IdleSlice();
// A pass of a loop that waits for a key and has nothing else to do for
// timeout_ms milliseconds (-1: nothing at all): flushes the screen and sleeps
// until a key has been queued or the time is up. No wake-ups while nothing
// comes (a resize or a continue after a stop repaints on the way).
void IdleUntilKey(int timeout_ms);
// Brings the terminal up to date with the cells (the end of a drawing step).
// Does nothing in the headless mode.
void FlushScreen();

// ---- Standard text output ----------------------------------------------------------
// What the program writes with write/writeln: into the current window at the
// cursor in TextColour, wrapping and scrolling inside the window. CR, LF, BS
// and BEL act; other bytes are shown as their glyphs.
void WriteText(std::string_view text);
void WriteTextLine(std::string_view text);  // text, then CR LF
// Switches standard output between the plain device and the ANSI device, which
// carries out escape sequences (colours, cursor moves, erasing, save/restore)
// as a DOS ANSI driver does. Returns true when the ANSI device is now active.
bool ToggleTextDevice();
bool AnsiDeviceActive();

}  // namespace zamp::platform
