#pragma once
// The screen writer: every visible text goes through here. Texts are written
// at absolute positions (row and column from 1) in given colours, with the
// "~" highlight markup, or animated; the cursor's position and shape are set
// and read here too. Areas of the screen are saved in ui/screen_save.h.
//
// Texts are code page 437 byte strings. Writes go straight into the cells
// (platform/video.h WriteCells): no cursor move, no clipping; a text that runs
// past the row's end goes on in the next row, as in video memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/colours.h"

namespace zamp::ui {

// Start-up: re-reads the video state and keeps the cursor of that moment.
void StartScreenWriter();
// The cursor position word (as platform GetCursor gives it) and shape found
// at start-up.
std::uint16_t StartupCursorPosition();
std::uint16_t StartupCursorShape();

void WriteAt(int row, int col, Attr colour, std::string_view text);
// Characters 1 and 2 of text are not shown: each switches to colour1 or
// colour2, the same one again back to colour0.
void WriteSwitchedAt(int row, int col, Attr colour0, Attr colour1, Attr colour2,
                     std::string_view text);
// Every "~" toggles between normalColour (first) and highColour; a "~" is not
// shown and takes no column. "~L~eft" shows "Left" with the L highlighted.
void WriteMarked(int row, int col, Attr high_colour, Attr normal_colour, std::string_view text);

// Animated writing, delay_ms between steps.
inline constexpr int kRevealGrow = 0;    // the text's two ends first, growing to the middle
inline constexpr int kRevealShrink = 1;  // the text loses its middle, then is blanked
void RevealText(int row, int col, Attr colour, std::uint32_t delay_ms, int mode,
                std::string_view text);
// What RevealText writes, step by step: each text at its column, with the
// delay after it when wait is set. Mode 0 with "HELLO" at column 10 gives
// "O" at 12, "HO" at 11, "HLO" at 11, "HELO" at 10 and "HELLO" at 10.
struct RevealFrame {
  int col = 0;
  std::string text;
  bool wait = true;
  friend bool operator==(const RevealFrame&, const RevealFrame&) = default;
};
std::vector<RevealFrame> RevealFrames(int col, int mode, std::string_view text);

int HalfRows();     // ScreenRows div 2
int HalfColumns();  // ScreenColumns div 2

// The attribute byte of a cell; 0 off the screen.
Attr CellColour(int row, int col);

// ---- Cursor --------------------------------------------------------------------
void SetCursorPosition(int row, int col);
// The BIOS cursor shape; 0x0607 reads as 0x0C0D in the monochrome mode 7.
std::uint16_t GetCursorShape();
void SetCursorShape(std::uint16_t shape);
void ShowCursor();
void HideCursor();
// GetCursorShape, then HideCursor.
std::uint16_t SaveAndHideCursor();

// ---- Adapter ----------------------------------------------------------------------
inline constexpr std::uint8_t kAdapterNone = 0;
inline constexpr std::uint8_t kAdapterMda = 1;
inline constexpr std::uint8_t kAdapterCga = 2;
inline constexpr std::uint8_t kAdapterEgaMono = 3;
inline constexpr std::uint8_t kAdapterEgaColour = 4;
inline constexpr std::uint8_t kAdapterVgaMono = 5;
inline constexpr std::uint8_t kAdapterVgaColour = 6;
inline constexpr std::uint8_t kAdapterMcgaMono = 7;
inline constexpr std::uint8_t kAdapterMcgaColour = 8;
// The video adapter class from the display combination the video BIOS
// reports: VGA colour on a colour terminal, VGA monochrome without colours.
std::uint8_t AdapterType();

}  // namespace zamp::ui
