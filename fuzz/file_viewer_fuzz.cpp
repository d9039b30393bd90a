// libFuzzer target for the file viewer on a text file of the input's bytes.
// The first byte picks the block size, the layout and whether the file is
// also played on the ANSI device; the last bytes (up to kMaxOps) a sequence
// of searches, each in the plain, hexadecimal or strip form, exact or
// without case. What must hold, against a plain reading of the file:
// - the viewer has the plain reading's lines; each line it gives has its
//   bells removed and its tabs expanded to the columns 8k + 1 (checked by an
//   expansion written here), keeps within 255 characters, and in strip mode
//   holds no character of the strip set;
// - a search lands on the first later line whose shown form holds the text,
//   or leaves the window where it was;
// - the play on the ANSI device changes nothing outside the text rectangle
//   and its status row, and leaves the screen, the window and the text device
//   as they were.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "plain_lines.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"
#include "ui/keyboard.h"
#include "ui/window_stack.h"
#include "util/case_tables.h"
#include "viewer/file_viewer.h"
#include "viewer/viewer_lines.h"
#include "viewer/viewer_search.h"

namespace {

namespace zv = zamp::viewer;
using zamp::fuzzing::PlainLines;
namespace zp = zamp::platform;

constexpr std::size_t kMaxOps = 12;
constexpr std::uint32_t kBlockSizes[] = {256, 300, 512, 8192};

[[noreturn]] void Fail(std::string_view what) { zamp::fuzzing::Fail("file_viewer_fuzz", what); }

// Bells out, each tab blanks up to the next column 8k + 1, 255 characters.
std::string Expanded(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '\a') continue;
    if (c != '\t') {
      out += c;
      continue;
    }
    do {
      out += ' ';
    } while (out.size() % 8 != 0);
  }
  if (out.size() > zv::kMaxLineText) out.resize(zv::kMaxLineText);
  return out;
}

std::string Shown(const std::string& plain, bool hex, bool strip) {
  std::string s = Expanded(plain);
  if (hex) return zv::HexForm(s, zp::ScreenColumns);
  if (strip) zv::StripLine(s);
  return s;
}

std::string ScreenBytes() {
  return std::string(reinterpret_cast<const char*>(zp::VideoMemory()), zp::VideoBytes());
}

struct Viewer {
  zv::FileViewer viewer;
  const std::vector<std::string>& lines;

  void CheckLines() {
    for (std::int32_t n = 1; n <= viewer.TotalLines; ++n) {
      const std::string s = viewer.GetLine(n);
      if (s != Shown(lines[static_cast<std::size_t>(n - 1)], viewer.HexMode, viewer.StripMode)) {
        Fail("a line is not shown as the plain reading gives it");
      }
      if (s.size() > zv::kMaxLineText) Fail("a shown line longer than 255");
      if (viewer.StripMode && !viewer.HexMode) {
        for (char c : s) {
          if (zv::InStripSet(c)) Fail("a stripped line keeps a character of the strip set");
        }
      }
    }
  }

  void Search(std::uint8_t param, std::uint32_t salt) {
    const auto count = static_cast<std::int32_t>(lines.size());
    viewer.HexMode = (param & 3) == 1;
    viewer.StripMode = (param & 3) == 2;
    viewer.CaseSensitive = (param & 4) != 0;
    viewer.FirstLine = count > 0 ? 1 + static_cast<std::int32_t>(salt % static_cast<std::uint32_t>(count)) : 1;
    const std::string source =
        count > 0 ? Shown(lines[(salt / 5) % lines.size()], viewer.HexMode, viewer.StripMode) : std::string("x");
    std::string pattern = source.substr(source.empty() ? 0 : (salt / 3) % source.size(), 1 + (param >> 3));
    if (!viewer.CaseSensitive) pattern = zamp::util::UpperText(pattern);
    viewer.SearchText = pattern;

    const std::int32_t first = viewer.FirstLine;
    std::int32_t expected = 0;
    for (std::int32_t n = first + 1; !pattern.empty() && n <= count && expected == 0; ++n) {
      const std::string s = Shown(lines[static_cast<std::size_t>(n - 1)], viewer.HexMode, viewer.StripMode);
      if (viewer.CaseSensitive ? s.find(pattern) != std::string::npos : zv::MatchNoCase(pattern, s)) expected = n;
    }
    viewer.FindNext();
    if (viewer.FirstLine != (expected != 0 ? expected : first)) Fail("the search did not land where it should");
  }

  // Plays the file; at the closing key the screen outside the text rectangle
  // and the status row is still as it was.
  void Play() {
    const std::string before = ScreenBytes();
    const int left = zp::WindowLeft, top = zp::WindowTop, right = zp::WindowRight, bottom = zp::WindowBottom;
    const bool ansi = zp::AnsiDeviceActive();
    const int first_line = viewer.FirstLine;
    const zv::TextScroller& s = viewer;
    const int status_row = viewer.StatusRow;
    viewer.KeyProc = [&] {
      const std::string now = ScreenBytes();
      for (int r = 1; r <= zp::ScreenRows; ++r) {
        if (r == status_row) continue;
        for (int c = 1; c <= zp::ScreenColumns; ++c) {
          if (r >= s.Top && r <= s.Bottom && c >= s.Left && c <= s.Right) continue;
          const std::size_t at = static_cast<std::size_t>(((r - 1) * zp::ScreenColumns + c - 1) * 2);
          if (now.compare(at, 2, before, at, 2) != 0) Fail("the play wrote outside the text rectangle");
        }
      }
      const int col = zp::WindowLeft + zp::CursorColumn() - 1;
      const int row = zp::WindowTop + zp::CursorRow() - 1;
      if (col < s.Left || col > s.Right || row < s.Top || row > s.Bottom) Fail("the play's cursor left the text");
      return zamp::ui::KeyCode{13};
    };
    viewer.AnsiView();
    viewer.KeyProc = [] { return zamp::ui::KeyCode{13}; };
    if (ScreenBytes() != before) Fail("the play did not put the screen back");
    if (zp::WindowLeft != left || zp::WindowTop != top || zp::WindowRight != right || zp::WindowBottom != bottom) {
      Fail("the play did not put the window back");
    }
    if (zp::AnsiDeviceActive() != ansi) Fail("the play left the text device switched");
    if (viewer.FirstLine != first_line) Fail("the play moved the window's first line");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return -1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& folder = zamp::fuzzing::DriveFolder("viewer");
  if (!zamp::fuzzing::WriteHostFile(folder + "/VIEW.TXT", data, size)) return 0;
  const std::uint8_t setup = size > 0 ? data[0] : 0;
  const std::uint32_t block = kBlockSizes[setup & 3];
  const std::vector<std::string> lines = PlainLines(bytes, block);

  zp::StartHeadless();
  zamp::ui::StartWindowStack();
  Viewer v{{}, lines};
  v.viewer.KeyProc = [] { return zamp::ui::KeyCode{13}; };
  const auto opened = v.viewer.OpenViewer(1, 1, zp::ScreenColumns, zp::ScreenRows, 0x1F, 0x17, 0x1E, 0x70, 0x74,
                                          (setup & 4) != 0, block, "C:\\VIEW.TXT", "VIEW.TXT");
  if (opened != zv::FileViewer::OpenResult::kOpened) Fail("the viewer did not open the file");
  v.viewer.KeyProc = [] { return zamp::ui::KeyCode{13}; };
  if (v.viewer.TotalLines != static_cast<std::int32_t>(lines.size())) Fail("the viewer has another line count");
  v.viewer.Redraw();
  for (int mode = 0; mode < 3; ++mode) {
    v.viewer.HexMode = mode == 1;
    v.viewer.StripMode = mode == 2;
    v.CheckLines();
  }
  v.viewer.HexMode = v.viewer.StripMode = false;

  const std::size_t ops = size < kMaxOps ? size : kMaxOps;
  for (std::size_t i = 0; i < ops; ++i) {
    v.Search(data[size - ops + i], static_cast<std::uint32_t>(i * 2654435761u) ^ static_cast<std::uint32_t>(size));
  }
  if (setup & 8) {
    v.viewer.HexMode = v.viewer.StripMode = false;
    v.viewer.Redraw();
    v.Play();
  }
  v.viewer.CloseViewer();
  if (zamp::ui::TopIndex() != 0) Fail("a window stayed open");
  return 0;
}
