// widget_diag: the question with history in a real terminal.
//
// Fills the history of question 1 with the given earlier answers (the last
// one given is the newest), asks " ZAMP Files Path : " with the initial text
// in upper case (as the update run asks for the collection path), and after
// the terminal is put back prints the key that ended the question and the
// answer:
//
//   widget_diag [--history TEXT]... [--id N] [--dump FILE] [TEXT]
//   result key=13 text=C:\ZAMP
//
// --dump FILE runs the same question headless and writes the screen dump
// (platform/screen_dump.h) to FILE once it waits for the first key, then ends.
//
// Used by tests/ui/tmux/ask_with_history.sh.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/screen/screen_backend.h"
#include "platform/screen/screen_dump.h"
#include "platform/screen/video.h"
#include "ui/ask_with_history.h"
#include "ui/history.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "ui/window_stack.h"

namespace {

const char* g_dump_path = nullptr;

// The idle hook of --dump: the question waits for its first key.
void DumpAndEnd() {
  if (FILE* f = std::fopen(g_dump_path, "w")) {
    std::fputs(zamp::platform::ScreenDump().c_str(), f);
    std::fclose(f);
  }
  std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zamp;
  std::vector<std::string> history;
  std::string text;
  int id = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--history") == 0 && i + 1 < argc) {
      history.emplace_back(argv[++i]);
    } else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
      g_dump_path = argv[++i];
    } else if (std::strcmp(argv[i], "--id") == 0 && i + 1 < argc) {
      id = std::atoi(argv[++i]);
    } else {
      text = argv[i];
    }
  }
  if (g_dump_path) {
    platform::StartHeadless();
    platform::SetIdleHook(DumpAndEnd);
  } else if (!platform::StartTerminal()) {
    return 1;
  }
  ui::StartScreenWriter();
  ui::CalibrateDelay();
  ui::StartWindowStack();
  ui::StartKeyboard();
  ui::InitHistory();
  for (const std::string& h : history) ui::HistoryAdd(id, h);

  ui::OpenDoubleBox(1, 1, platform::ScreenRows, platform::ScreenColumns, platform::ScreenRows, 0x1F,
                    11, ui::kEffectNone);
  ui::WriteWindowTitleShifted(ui::kBorderTop, ui::kAlignCentre, ui::kShiftUp, 0x1E,
                              " widget diagnostics ");
  std::uint8_t key = 0;
  ui::AskWithHistory(text, " Update ZAMP ", " ZAMP Files Path : ", 0x30, 0x1F, 0x3E, ui::kClassUpper,
                     id, key);
  ui::CloseAllWindowsNow();
  ui::ReleaseHistory();
  platform::StopScreen();
  std::printf("result key=%d text=%s\n", key, text.c_str());
  return 0;
}
