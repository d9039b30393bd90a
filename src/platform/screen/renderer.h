#pragma once
// Brings the cell screen to an ANSI terminal with as few bytes as it can.
//
// The renderer keeps a second copy of what the terminal shows. A frame sends
// only the cells that differ from it: a cursor move only where the next
// changed cell is not where the cursor stands, a colour change only where the
// colour changes. A row that ends in blanks of one colour ends with
// erase-to-end-of-line where that is shorter (the terminal erases in the
// current background; only for plain colours, and only when the terminal is
// as wide as the screen). A scroll of whole screen rows becomes the terminal's
// own scroll (a scroll region, line feeds or reverse index), and the copy is
// shifted to match, so only the new rows are sent afterwards (the terminal
// fills them with the current background, as it erases, so the colour they
// end in is set first and their text needs no erase); the region stays set
// for the next scroll. Where the rows scrolled reach the top and only a
// few rows lie below them, the whole terminal may scroll instead, as a pager
// scrolls from its prompt line: each frame takes the way (region, whole
// terminal, or no scroll at all) that sends fewest bytes. A cursor move is
// the shortest sequence that the region's margins cannot stop (absolute, or
// relative within the margins). A visible cursor is hidden only while a long
// frame is drawn.
// When neither the cells nor the frame state changed, no frame is built.
//
// It only produces bytes; the terminal backend writes them. Characters go
// through the code page 437 table (UTF-8, or ASCII stand-ins), so no control
// byte other than the bell ever leaves it.
#include <cstdint>
#include <string>
#include <vector>

namespace zamp::platform {

struct RenderOptions {
  bool utf8 = true;    // else ASCII stand-ins
  bool colour = true;  // else the monochrome adapter's looks: bold, underline, reverse
};

// What the frame shows besides the cells.
struct FrameState {
  int columns = 80, rows = 25;     // the cell screen
  int cursor_row = 1, cursor_col = 1;
  bool cursor_visible = false;
  bool blink = true;               // attribute bit 7 blinks; else bright background
  bool operator==(const FrameState&) const = default;
};

// The frame state of the video state now: screen size, cursor, blink switch.
FrameState CurrentFrameState();

class Renderer {
 public:
  void SetOptions(const RenderOptions& options);
  // The terminal's size changed (or is first known): everything is repainted.
  void Resize(int terminal_columns, int terminal_rows);
  // The terminal's contents are unknown (after a stop and continue).
  void Invalidate();
  // Rows top..bottom of the whole screen width were moved by lines rows in the
  // cells. Called before the next Frame; lets the terminal do the same.
  void Scrolled(int top, int bottom, int lines, bool up);
  // The bell goes out with the next frame.
  void Bell() {
    bell_ = true;
    changed_ = true;
  }
  // The terminal shows the request to enlarge it instead of the screen.
  bool ShowingRequest() const { return showing_request_; }
  // Frames composed so far (a frame with nothing changed is not composed).
  long FramesBuilt() const { return frames_built_; }
  // The bytes that make the terminal show cells (rows * columns * 2 bytes,
  // character then attribute). Empty when nothing changed.
  std::string Frame(const std::uint8_t* cells, const FrameState& state);

 private:
  struct Pen {
    int fg = -1, bg = -1;  // SGR colour numbers (30.., 40..)
    bool blink = false, bold = false, underline = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
  // Frames from this size on are drawn with the cursor hidden: they may reach
  // the terminal in more than one read.
  static constexpr std::size_t kHideCursorFrom = 2048;

  bool Fits(const FrameState& state) const;
  Pen PenFor(std::uint8_t attr, bool blink, bool& invisible) const;
  void SetPen(const Pen& pen, std::string& out);
  // The shortest bytes that take the cursor from where it stands to (row, col).
  std::string MoveBytes(int row, int col) const;
  void MoveTo(int row, int col, std::string& out);
  bool RegionIsWholeTerminal() const { return region_top_ == 1 && region_bottom_ == term_rows_; }
  // Where the row's last changed cells are blanks of one plain colour up to
  // the end of the row, the first column to erase from; else 0.
  int EraseFrom(const std::uint8_t* row_cells, const FrameState& state, int row) const;
  // What the copy holds for a cell (character, attribute, blinking).
  static std::uint32_t CellKey(const std::uint8_t* cell, bool blink);
  // The unchanged cells from..c-1 of row r in the current colours as bytes
  // shorter than limit, to write again instead of a cursor move; or false.
  bool Rewrite(const std::uint8_t* row_cells, int r, int from, int c, std::size_t limit, bool blink,
               std::string& gap) const;
  // Brings terminal row r to row_cells (the copy's row r says what it shows).
  void DrawRow(int r, const std::uint8_t* row_cells, const FrameState& state, std::string& out);
  // Every row, then the cursor.
  void DrawCells(const std::uint8_t* cells, const FrameState& state, std::string& out);

  struct Scroll {
    int top, bottom, lines;
    bool up;
  };
  // Moves the copy's rows as the scroll does; the rows it brings in are fill.
  void ShiftShadow(const Scroll& s, std::uint32_t fill);
  void SetRegion(int top, int bottom, std::string& out);
  // Sets the colours a scroll fills its new rows with; the copy's key of
  // those rows (kUnknown where the fill cannot be relied on).
  std::uint32_t FillForScroll(const std::uint8_t* cells, int row, const FrameState& state, std::string& out);
  // The terminal scrolls the rows by a scroll region.
  void RegionScroll(const Scroll& s, const std::uint8_t* cells, const FrameState& state, std::string& out);
  // The terminal scrolls as a whole where that suits the scroll; false where not.
  bool WholeScreenScroll(const Scroll& s, const std::uint8_t* cells, const FrameState& state, std::string& out);
  void AppendGlyph(std::uint8_t ch, std::string& out) const;

  RenderOptions options_;
  int term_columns_ = 0, term_rows_ = 0;
  int shadow_columns_ = 0;
  std::vector<std::uint32_t> shadow_;  // per cell: char | attr << 8 | blink << 16, or kUnknown
  bool clear_needed_ = true;
  bool showing_request_ = false;       // the "enlarge" line is on the terminal
  std::vector<Scroll> scrolls_;        // since the last frame
  bool scrolls_dropped_ = false;       // too many since the last frame: none is replayed
  bool bell_ = false;
  int row_ = 0, col_ = 0;              // terminal cursor, 0 when unknown (col_ alone: row known)
  bool pen_known_ = false;
  Pen pen_;
  int cursor_shown_ = -1;              // terminal cursor visibility, -1 unknown
  int region_top_ = 0, region_bottom_ = 0;  // the terminal's scroll region, 0 when unknown
  // What the last frame was built from.
  std::vector<std::uint8_t> last_cells_;
  FrameState last_state_;
  bool changed_ = true;                // something besides the cells calls for a frame
  long frames_built_ = 0;
};

// The one-line request shown while the terminal is too small.
std::string EnlargeRequest(int columns, int rows);

}  // namespace zamp::platform
