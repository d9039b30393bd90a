#include "platform/screen/renderer.h"

#include "platform/screen/video.h"

#include <algorithm>

#include "platform/screen/cp437.h"

namespace zamp::platform {
namespace {

// The PC numbers colours blue 1, green 2, red 4; ANSI numbers them red 1,
// green 2, blue 4: bits 0 and 2 swap.
int AnsiColour(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void CursorPosition(int row, int col, std::string& out) {
  out += "\x1b[";
  if (row != 1 || col != 1) AppendNumber(out, row);
  if (col != 1) {
    out += ';';
    AppendNumber(out, col);
  }
  out += 'H';
}

void Csi(int n, char final_byte, std::string& out) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final_byte;
}

}  // namespace

std::string EnlargeRequest(int columns, int rows) {
  return "Please make this terminal at least " + std::to_string(columns) + " columns by " +
         std::to_string(rows) + " rows.";
}

void Renderer::SetOptions(const RenderOptions& options) {
  options_ = options;
  Invalidate();
}

void Renderer::Resize(int terminal_columns, int terminal_rows) {
  term_columns_ = terminal_columns;
  term_rows_ = terminal_rows;
  Invalidate();
}

void Renderer::Invalidate() {
  clear_needed_ = true;
  changed_ = true;
  region_top_ = region_bottom_ = 0;
  showing_request_ = false;
  scrolls_.clear();
  row_ = col_ = 0;
  pen_known_ = false;
  cursor_shown_ = -1;
}

bool Renderer::Fits(const FrameState& state) const {
  return term_columns_ >= state.columns && term_rows_ >= state.rows;
}

void Renderer::Scrolled(int top, int bottom, int lines, bool up) {
  if (clear_needed_ || showing_request_ || shadow_columns_ == 0) return;  // all is repainted anyway
  const int rows = static_cast<int>(shadow_.size()) / shadow_columns_;
  top = std::max(top, 1);
  bottom = std::min(bottom, rows);
  if (lines <= 0 || lines >= bottom - top + 1) return;
  changed_ = true;
  // Past a screenful of scrolls before a frame, drawing the rows is shorter
  // than replaying them; the terminal then does not scroll at all. (The
  // copy says what the terminal shows, so leaving out every scroll is sound;
  // leaving out only some would not be.)
  if (scrolls_dropped_) return;
  if (static_cast<int>(scrolls_.size()) >= rows) {
    scrolls_.clear();
    scrolls_dropped_ = true;
    return;
  }
  scrolls_.push_back({top, bottom, lines, up});
}

void Renderer::ShiftShadow(const Scroll& s, std::uint32_t fill) {
  const auto w = static_cast<std::size_t>(shadow_columns_);
  auto row_at = [&](int r) { return shadow_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r - 1) * w); };
  if (s.up) {
    std::copy(row_at(s.top + s.lines), row_at(s.bottom + 1), row_at(s.top));
    std::fill(row_at(s.bottom - s.lines + 1), row_at(s.bottom + 1), fill);
  } else {
    std::copy_backward(row_at(s.top), row_at(s.bottom - s.lines + 1), row_at(s.bottom + 1));
    std::fill(row_at(s.top), row_at(s.top + s.lines), fill);
  }
}

std::uint32_t Renderer::FillForScroll(const std::uint8_t* cells, int row, const FrameState& state,
                                      std::string& out) {
  // The terminal fills the rows a scroll brings in with the current
  // background across its whole width, as it does when it erases. Beside the
  // screen that must stay the terminal's own: there the colours are reset
  // first, and the new rows are unknown (they are drawn in full).
  if (term_columns_ > state.columns) {
    out += "\x1b[m";
    pen_known_ = false;
    return kUnknown;
  }
  // Else the colour the new row ends in is taken first, where a fill can
  // give it (a plain colour, as for erasing), and the rows are known blanks
  // of it: the text drawn into them needs no erase.
  const std::uint8_t attr = cells[(static_cast<std::size_t>(row) * static_cast<std::size_t>(state.columns) - 1) * 2 + 1];
  bool invisible = false;
  const Pen pen = PenFor(attr, state.blink, invisible);
  if (pen.blink || pen.bold || pen.underline || pen.reverse) return kUnknown;
  SetPen(pen, out);
  return ' ' | (static_cast<std::uint32_t>(attr) << 8);
}

void Renderer::SetRegion(int top, int bottom, std::string& out) {
  // The bottom is always spelt out: some emulators read a bare "CSI r" as
  // "top 0, bottom unchanged". An empty top is 1.
  out += "\x1b[";
  if (top != 1) AppendNumber(out, top);
  out += ';';
  AppendNumber(out, bottom);
  out += 'r';
  region_top_ = top;
  region_bottom_ = bottom;
  row_ = col_ = 1;  // setting the region puts the cursor home
}

void Renderer::RegionScroll(const Scroll& s, const std::uint8_t* cells, const FrameState& state,
                            std::string& out) {
  if (region_top_ != s.top || region_bottom_ != s.bottom) SetRegion(s.top, s.bottom, out);
  const std::uint32_t fill = FillForScroll(cells, s.up ? s.bottom - s.lines + 1 : s.top, state, out);
  if (s.up) {
    MoveTo(s.bottom, 1, out);
    out.append(static_cast<std::size_t>(s.lines), '\n');
  } else {
    MoveTo(s.top, 1, out);
    for (int i = 0; i < s.lines; ++i) out += "\x1bM";
  }
  ShiftShadow(s, fill);
}

bool Renderer::WholeScreenScroll(const Scroll& s, const std::uint8_t* cells, const FrameState& state,
                                 std::string& out) {
  // Rows 1..bottom up, with the few rows below them: the whole terminal
  // scrolls instead, as a pager scrolls from its prompt line. The rows coming
  // into view are drawn first on the rows just below the window, so that the
  // scroll carries them into place; what it moves out of place below the
  // window is drawn again afterwards.
  if (!s.up || s.top != 1 || s.bottom + s.lines > state.rows || term_rows_ != state.rows ||
      term_columns_ != state.columns) {
    return false;
  }
  if (!RegionIsWholeTerminal()) SetRegion(1, term_rows_, out);
  const std::size_t row_bytes = static_cast<std::size_t>(state.columns) * 2;
  for (int k = 0; k < s.lines; ++k) {
    DrawRow(s.bottom + 1 + k, cells + static_cast<std::size_t>(s.bottom - s.lines + k) * row_bytes, state, out);
  }
  if (row_ != state.rows) MoveTo(state.rows, 1, out);
  const std::uint32_t fill = FillForScroll(cells, state.rows, state, out);
  out.append(static_cast<std::size_t>(s.lines), '\n');
  if (col_ != 1) col_ = 0;  // some terminals add a carriage return to a line feed
  ShiftShadow({1, state.rows, s.lines, true}, fill);
  return true;
}

Renderer::Pen Renderer::PenFor(std::uint8_t attr, bool blink, bool& invisible) const {
  Pen pen;
  invisible = false;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const bool bit7 = (attr & 0x80) != 0;
  if (options_.colour) {
    pen.fg = (fg & 8 ? 90 : 30) + AnsiColour(fg & 7);
    const int back = bg | (bit7 && !blink ? 8 : 0);
    pen.bg = (back & 8 ? 100 : 40) + AnsiColour(back & 7);
    pen.blink = bit7 && blink;
    return pen;
  }
  // The monochrome adapter: 7 on 0 normal, 1 on 0 underlined, 0 on 7
  // reversed, 0 on 0 not shown; bit 3 intense.
  pen.fg = pen.bg = 0;
  if (bg == 7 && (fg & 7) == 0) {
    pen.reverse = true;
  } else if ((fg & 7) == 0 && bg == 0) {
    invisible = true;
    return pen;
  } else {
    pen.underline = (fg & 7) == 1 && bg == 0;
    pen.bold = (fg & 8) != 0;
  }
  pen.blink = bit7 && blink;
  return pen;
}

void Renderer::SetPen(const Pen& pen, std::string& out) {
  if (pen_known_ && pen == pen_) return;
  std::string params;
  auto add = [&](int n) {
    if (!params.empty()) params += ';';
    AppendNumber(params, n);
  };
  const bool fresh = !pen_known_;
  if (fresh) add(0);
  const Pen& old = fresh ? Pen{} : pen_;
  if (options_.colour) {
    if (fresh || pen.fg != old.fg) add(pen.fg);
    if (fresh || pen.bg != old.bg) add(pen.bg);
  }
  if (pen.blink != old.blink) add(pen.blink ? 5 : 25);
  if (pen.bold != old.bold) add(pen.bold ? 1 : 22);
  if (pen.underline != old.underline) add(pen.underline ? 4 : 24);
  if (pen.reverse != old.reverse) add(pen.reverse ? 7 : 27);
  out += "\x1b[" + params + "m";
  pen_ = pen;
  pen_known_ = true;
}

std::string Renderer::MoveBytes(int row, int col) const {
  std::string best;
  CursorPosition(row, col, best);
  if (row_ <= 0 || region_top_ <= 0) return best;
  // The column part, absolute where the column is unknown (col_ 0). A
  // carriage return and an absolute column also settle a line feed's column
  // on a terminal that adds a carriage return to it.
  std::string across;
  bool absolute = true;
  if (col == 1) {
    if (col_ != 1) across = "\r";
  } else {
    Csi(col, 'G', across);  // absolute column
    if (col_ == 0) {
      // only the absolute column will do
    } else if (col != col_) {
      std::string relative;
      Csi(col > col_ ? col - col_ : col_ - col, col > col_ ? 'C' : 'D', relative);
      if (relative.size() < across.size()) {
        across = relative;
        absolute = false;
      }
    } else {
      across.clear();
      absolute = false;
    }
  }
  // The row part. Relative moves stop at the scroll region's margins (and
  // some emulators pull a cursor outside the region onto them): upwards only
  // to rows at or below the top margin, downwards only to rows at or above
  // the bottom margin, and a line feed never at the bottom margin, where it
  // would scroll. A reverse index moves up one unless it stands on the top
  // margin, which the first rule rules out.
  std::string down_up;
  if (row != row_) {
    Csi(row, 'd', down_up);  // absolute line: no margins apply
    std::string relative;
    if (row < row_ && row >= region_top_) {
      if (row_ - row == 1) {
        relative = "\x1bM";
      } else {
        Csi(row_ - row, 'A', relative);
      }
    } else if (row > row_ && row <= region_bottom_) {
      if (row - row_ == 1 && (absolute || (col == 1 && col_ == 1))) {
        relative = "\n";
      } else {
        Csi(row - row_, 'B', relative);
      }
    }
    if (!relative.empty() && relative.size() <= down_up.size()) down_up = relative;
  }
  // A carriage return goes first: "\r\n" reads as the usual line break.
  std::string move = across == "\r" ? across + down_up : down_up + across;
  return move.size() < best.size() ? move : best;
}

void Renderer::MoveTo(int row, int col, std::string& out) {
  if (row_ == row && col_ == col) return;
  out += MoveBytes(row, col);
  row_ = row;
  col_ = col;
}

void Renderer::AppendGlyph(std::uint8_t ch, std::string& out) const {
  if (options_.utf8) {
    AppendUtf8(out, Cp437ToUnicode(ch));
  } else {
    out += Cp437ToAscii(ch);
  }
}

int Renderer::EraseFrom(const std::uint8_t* row_cells, const FrameState& state, int row) const {
  // Erasing reaches the terminal's right edge, which must be the screen's.
  if (term_columns_ != state.columns) return 0;
  const std::size_t base = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(state.columns);
  auto cell = [&](int c) { return row_cells + static_cast<std::size_t>(c - 1) * 2; };
  const std::uint8_t attr = cell(state.columns)[1];
  auto blank = [&](int c) {
    const std::uint8_t ch = cell(c)[0];
    return (ch == ' ' || ch == 0) && cell(c)[1] == attr;
  };
  // The terminal erases in the background alone: no blinking, underline,
  // reverse or bold may be asked of the erased cells.
  bool invisible = false;
  const Pen pen = PenFor(attr, state.blink, invisible);
  if (pen.blink || pen.bold || pen.underline || pen.reverse) return 0;
  int from = 0, changed = 0;
  for (int c = state.columns; c >= 1 && blank(c); --c) {
    if (shadow_[base + static_cast<std::size_t>(c - 1)] != CellKey(cell(c), state.blink)) {
      from = c;
      ++changed;
    }
  }
  // Three changed cells take at least three bytes, as many as the erase.
  return changed >= 3 ? from : 0;
}

std::string Renderer::Frame(const std::uint8_t* cells, const FrameState& state) {
  const std::size_t count = static_cast<std::size_t>(state.columns) * static_cast<std::size_t>(state.rows);
  if (!changed_ && state == last_state_ && last_cells_.size() == count * 2 &&
      std::equal(last_cells_.begin(), last_cells_.end(), cells)) {
    return {};
  }
  ++frames_built_;
  changed_ = false;
  scrolls_dropped_ = false;  // the scrolls left out are in the cells drawn now
  last_state_ = state;
  last_cells_.assign(cells, cells + count * 2);

  std::string out;
  if (!Fits(state)) {
    if (!showing_request_) {
      out = "\x1b[0m\x1b[2J\x1b[H\x1b[?25l";
      out += EnlargeRequest(state.columns, state.rows).substr(0, static_cast<std::size_t>(std::max(term_columns_ - 1, 0)));
      Invalidate();
      changed_ = false;
      showing_request_ = true;
    }
    scrolls_.clear();
    if (bell_) out += '\a';
    bell_ = false;
    return out;
  }
  if (shadow_.size() != count || shadow_columns_ != state.columns) {
    shadow_columns_ = state.columns;
    shadow_.assign(count, kUnknown);
    clear_needed_ = true;
  }
  if (clear_needed_) {
    out += "\x1b[0m\x1b[?7l\x1b[2J";  // auto-wrap off: the last column never scrolls
    if (!RegionIsWholeTerminal()) SetRegion(1, term_rows_, out);
    std::fill(shadow_.begin(), shadow_.end(), kUnknown);
    row_ = col_ = 0;
    pen_known_ = false;
    scrolls_.clear();
    clear_needed_ = false;
    showing_request_ = false;
  }
  if (scrolls_.empty()) {
    DrawCells(cells, state, out);
  } else {
    // The scrolls since the last frame: by the scroll region, by the whole
    // terminal, or not at all (every changed row drawn); whichever sends
    // fewest bytes.
    std::vector<Scroll> scrolls;
    scrolls.swap(scrolls_);
    Renderer best = *this;
    std::string best_out = out;
    for (const Scroll& s : scrolls) best.RegionScroll(s, cells, state, best_out);
    best.DrawCells(cells, state, best_out);
    auto consider = [&](Renderer& trial, std::string& trial_out) {
      trial.DrawCells(cells, state, trial_out);
      if (trial_out.size() < best_out.size()) {
        best = std::move(trial);
        best_out = std::move(trial_out);
      }
    };
    Renderer whole = *this;
    std::string whole_out = out;
    if (scrolls.size() == 1 && whole.WholeScreenScroll(scrolls[0], cells, state, whole_out)) consider(whole, whole_out);
    Renderer unscrolled = *this;
    std::string unscrolled_out = out;
    consider(unscrolled, unscrolled_out);
    *this = std::move(best);
    out = std::move(best_out);
  }
  if (bell_) out += '\a';
  bell_ = false;
  return out;
}

std::uint32_t Renderer::CellKey(const std::uint8_t* cell, bool blink) {
  const std::uint32_t ch = cell[0];
  const std::uint32_t attr = cell[1];
  return ch | (attr << 8) | ((blink && (attr & 0x80)) ? 0x10000u : 0u);
}

bool Renderer::Rewrite(const std::uint8_t* row_cells, int r, int from, int c, std::size_t limit, bool blink,
                       std::string& gap) const {
  if (!pen_known_ || c - from > static_cast<int>(limit)) return false;
  const std::size_t base = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(shadow_columns_);
  for (int g = from; g < c; ++g) {
    const std::uint8_t* cell = row_cells + static_cast<std::size_t>(g - 1) * 2;
    bool invisible = false;
    if (shadow_[base + static_cast<std::size_t>(g - 1)] != CellKey(cell, blink) ||
        PenFor(cell[1], blink, invisible) != pen_) {
      return false;
    }
    AppendGlyph(invisible ? ' ' : cell[0], gap);
    if (gap.size() >= limit) return false;
  }
  return true;
}

void Renderer::DrawRow(int r, const std::uint8_t* row_cells, const FrameState& state, std::string& out) {
  const std::size_t base = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(state.columns);
  const int erase_from = EraseFrom(row_cells, state, r);
  bool invisible = false;
  for (int c = 1; c <= state.columns; ++c) {
    const std::uint8_t* cell = row_cells + static_cast<std::size_t>(c - 1) * 2;
    const std::size_t i = base + static_cast<std::size_t>(c - 1);
    const std::uint32_t key = CellKey(cell, state.blink);
    if (shadow_[i] == key) continue;
    if (c == erase_from) {
      MoveTo(r, c, out);
      SetPen(PenFor(cell[1], state.blink, invisible), out);
      out += "\x1b[K";
      for (int e = c; e <= state.columns; ++e) {
        shadow_[base + static_cast<std::size_t>(e - 1)] = CellKey(row_cells + static_cast<std::size_t>(e - 1) * 2, state.blink);
      }
      return;  // the cursor stays where the erase began
    }
    // A short run of unchanged cells in the current colours, on this row or
    // at the start of the next, may be cheaper to write again than to skip
    // with a cursor move.
    if (row_ != r || col_ != c) {
      const std::string move = MoveBytes(r, c);
      std::string gap;
      if (row_ == r && col_ > 0 && col_ < c && Rewrite(row_cells, r, col_, c, move.size(), state.blink, gap)) {
        out += gap;
        col_ = c;
      } else if (row_ > 0 && row_ != r && c > 1) {
        const std::string start = MoveBytes(r, 1);
        if (start.size() < move.size() &&
            Rewrite(row_cells, r, 1, c, move.size() - start.size(), state.blink, gap)) {
          out += start + gap;
          row_ = r;
          col_ = c;
        }
      }
    }
    MoveTo(r, c, out);
    SetPen(PenFor(cell[1], state.blink, invisible), out);
    AppendGlyph(invisible ? ' ' : cell[0], out);
    shadow_[i] = key;
    col_ = c + 1;
    // Without auto-wrap the cursor stays on the row after its last column;
    // which column it stands in then differs between terminals.
    if (col_ > term_columns_) col_ = 0;
  }
}

void Renderer::DrawCells(const std::uint8_t* cells, const FrameState& state, std::string& out) {
  const std::size_t row_bytes = static_cast<std::size_t>(state.columns) * 2;
  for (int r = 1; r <= state.rows; ++r) DrawRow(r, cells + static_cast<std::size_t>(r - 1) * row_bytes, state, out);
  // A visible cursor is hidden while a long frame is drawn, so that it is not
  // seen flying about. A short one reaches the terminal in one read and is
  // shown at once: hiding the cursor would only cost bytes.
  if (cursor_shown_ != 0 && out.size() >= kHideCursorFrom) {
    out.insert(0, "\x1b[?25l");
    cursor_shown_ = 0;
  }
  if (state.cursor_visible) {
    MoveTo(state.cursor_row, state.cursor_col, out);
    if (cursor_shown_ != 1) out += "\x1b[?25h";
    cursor_shown_ = 1;
  } else if (cursor_shown_ != 0) {
    out += "\x1b[?25l";
    cursor_shown_ = 0;
  }
}

FrameState CurrentFrameState() {
  std::uint16_t position = 0, shape = 0;
  GetCursor(position, shape);
  FrameState state;
  state.columns = ScreenColumns;
  state.rows = ScreenRows;
  state.cursor_row = (position >> 8) + 1;
  state.cursor_col = (position & 0xFF) + 1;
  state.cursor_visible = (shape & kCursorHidden) == 0;
  state.blink = BlinkBit() != 0;
  return state;
}

}  // namespace zamp::platform
