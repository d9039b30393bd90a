// The file viewer's play-through of the whole file on the ANSI text device.
#include "platform/screen/video.h"
#include "ui/keyboard.h"
#include "ui/screen_save.h"
#include "ui/window_stack.h"
#include "ui/speaker.h"
#include "util/strings.h"
#include "viewer/file_viewer.h"
#include "viewer/status_row.h"

namespace zamp::viewer {
namespace {

// Key words the display reacts to while it runs.
constexpr ui::KeyWord kEscWord = 0x011B;
constexpr ui::KeyWord kMinusWord = 0x0C2D;
constexpr ui::KeyWord kKeypadMinusWord = 0x4A2D;
constexpr ui::KeyWord kPlusWord = 0x0D2B;
constexpr ui::KeyWord kKeypadPlusWord = 0x4E2B;
constexpr std::uint32_t kDelayStep = 50;  // milliseconds per plus or minus
constexpr int kStatusWidth = 80;

constexpr char kAnsiHelp[] =
    "            ~+~ Speed Up    ~-~ Slow Down    ~Anykey~ - Pause    ~ESC~ - Stop";

void SelectTopWindowInterior() {
  const ui::WindowRecord& w = ui::WindowAt(ui::TopIndex());
  if (ui::TopIndex() == 0 || w.style == ui::kNoFrame) {
    platform::SetWindow(w.left, w.top, w.left + w.width - 1, w.top + w.height - 1);
  } else {
    platform::SetWindow(w.left + 1, w.top + 1, w.left + w.width - 2, w.top + w.height - 2);
  }
}

}  // namespace

// Lines go through GetLine, so the hexadecimal and strip modes apply here too.
// The speed chosen with plus and minus lasts for this display only.
void FileViewer::AnsiView() {
  ui::ScreenSave screen;
  ui::SaveScreen(screen);
  const bool was_ansi = platform::AnsiDeviceActive();
  if (!was_ansi) platform::ToggleTextDevice();

  ClearRows();
  WriteStatusText(StatusRow, StatusColumn, ColourD, util::FitLeft(" ", kStatusWidth));
  WriteStatusMarked(StatusRow, StatusColumn, ColourD, ColourE, kAnsiHelp);
  platform::SetWindow(Left, Top, Right, Bottom);
  platform::TextColour = ColourA;
  std::uint32_t delay = AnsiDelay;

  for (std::int32_t n = 1; n <= TotalLines; ++n) {
    const std::string s = GetLine(n);
    if (util::ContainsNoCase("@WAIT@", s)) {
      platform::WriteTextLine(".. any key continues ..");
      KeyProc();
      ui::FlushKeyboard();
    }
    platform::WriteTextLine(s);
    ui::KeyWord word = 0;
    if (ui::TryGetKey(word)) {
      if (word == kEscWord) break;
      if (word == kMinusWord || word == kKeypadMinusWord) {
        delay += kDelayStep;
      } else if (word == kPlusWord || word == kKeypadPlusWord) {
        delay = delay > kDelayStep ? delay - kDelayStep : 0;
      } else {
        KeyProc();
        ui::FlushKeyboard();
      }
    }
    ui::WaitUnits(delay);
  }

  WriteStatusText(StatusRow, StatusColumn, ColourD, util::FitLeft(" ... Any key Continues ..", kStatusWidth));
  KeyProc();

  ui::RestoreScreen(screen);
  if (!was_ansi) platform::ToggleTextDevice();
  SelectTopWindowInterior();
}

}  // namespace zamp::viewer
