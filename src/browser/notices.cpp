/*
 * Puts short messages and help text on the screen and waits for a key. Problem and note texts pass
 * through Fitting first, and an archive status is turned into text and then shown as a plain
 * problem. Help lines are not cut, so the caller keeps them narrow enough for the screen.
 */
#include "browser/notices.h"

#include <algorithm>

#include "browser/list_screen.h"
#include "platform/screen/video.h"
#include "settings/archive_errors.h"
#include "settings/colour_sets.h"
#include "ui/buttons.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"
#include "util/short_string.h"

namespace zamp::browser {
namespace {


// A message keeps within the screen, its box and shadow included.
std::string Fitting(std::string_view text) {
  // On 80 columns this leaves 72 characters; the lower bound of 1 keeps the length positive on a
  // very narrow screen.
  return util::Cut(text, static_cast<std::size_t>(std::max(platform::ScreenColumns - 8, 1)));
}

}  // namespace

void ShowProblem(std::string_view text) { settings::FatalMessage(Fitting(text), false); }

void ShowArchiveProblem(archive::Status status) {
  ShowProblem(settings::ArchiveFatalText(static_cast<std::uint16_t>(status)));
}

void ShowNote(std::string_view raw) {
  const std::string text = Fitting(raw);
  const int col = ui::HalfColumns() - static_cast<int>(text.size()) / 2;
  std::uint8_t key = 0;
  ui::AskKey(ui::HalfRows(), col, settings::Colour(4), text, key);
}

void ShowHelp(const std::vector<std::string_view>& lines) {
  std::size_t longest = 0;
  for (const std::string_view line : lines) longest = std::max(longest, line.size());
  const int width = static_cast<int>(longest) + 4;
  // Ten lines give height 14 and, on 25 rows, top 6, with the text in rows 8 to 17 between the
  // borders at 6 and 19.
  const int height = static_cast<int>(lines.size()) + 4;
  const int top = (platform::ScreenRows - height) / 2 + 1;
  const int left = (platform::ScreenColumns - width) / 2 + 1;
  OpenBox(top, left, height, width, " KORVEL : HELP ");
  ui::WriteWindowTitle(ui::kBorderBottom, ui::kAlignLeft,
                       static_cast<std::uint8_t>(settings::Colour(5) | platform::BlinkBit()),
                       " Any Key Continues ");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ui::WriteAt(top + 2 + static_cast<int>(i), left + 2, settings::Colour(1), lines[i]);
  }
  ui::ReadKey();
  ui::FlushKeyboard();
  ui::CloseWindowNow();
}

}  // namespace zamp::browser
