// screen_diag: the screen and keyboard layer in a real terminal.
//
// Draws the main double box and a window with a shadow, then echoes every key
// as its BIOS key word and key code until "q". "s" crashes on purpose
// (SIGSEGV), to show that the terminal is put back even then.
//
//   screen_diag [--pid-file FILE] [--bench] [--dump FILE]
//
// --dump FILE runs the same drawing headless and writes the screen dump
// (platform/screen_dump.h) to FILE once it waits for the first key, then
// ends: the tmux test compares the real terminal with it cell by cell.
//
// --bench runs the measured steps one after the other, each started by a key,
// and writes what it measured to standard error (see bench/screen_bytes.py):
// a full redraw, a change of one row, a one-line scroll of a full-width
// window of 23 rows, a wait for a key, an explode window opened and closed.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/bios_keyboard.h"
#include "platform/screen_dump.h"
#include "platform/screen_backend.h"
#include "platform/video.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"

namespace {

using namespace zamp;

const char* g_dump_path = nullptr;

// The idle hook of --dump: the program waits for its first key.
void DumpAndEnd() {
  if (FILE* f = std::fopen(g_dump_path, "w")) {
    std::fputs(platform::ScreenDump().c_str(), f);
    std::fclose(f);
  }
  std::exit(0);
}

std::string Hex4(unsigned v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", v & 0xFFFFu);
  return buffer;
}

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Interactive() {
  ui::OpenDoubleBox(1, 1, platform::ScreenRows, platform::ScreenColumns, platform::ScreenRows, 0x1F, 11,
                    ui::kEffectExplode);
  ui::WriteWindowTitle(ui::kBorderTop, ui::kAlignCentre, 0x1E, " Screen diagnostics ");
  ui::WriteAt(4, 6, 0x1F, "Press keys to see their BIOS key words. q ends, s crashes on purpose.");
  ui::OpenWindow(8, 20, 12, 42, 0x70, 0x74, 4, 12, ui::kEffectExplode);
  ui::WriteWindowTitle(ui::kBorderTop, ui::kAlignLeft, 0x74, " Keys ");
  int line = 0;
  platform::HiddenCursor();  // so that the terminal's cursor must be shown again at the end
  ui::WriteAt(6, 6, 0x1A, "screen_diag ready");
  for (;;) {
    const ui::KeyWord word = ui::WaitForKey();
    const ui::KeyCode code = ui::KeyCodeOf(word);
    const int row = 9 + line % 10;
    std::string text = "key " + Hex4(word) + " code " + std::to_string(code);
    text.resize(38, ' ');
    ui::WriteAt(row, 22, 0x70, text);
    ui::WriteAt(9 + (line + 1) % 10, 22, 0x70, std::string(38, ' '));
    ui::WriteAt(21, 6, 0x1F, "last: " + Hex4(word) + " ");
    ++line;
    if (code == 'q') break;
    if (code == 's') raise(SIGSEGV);
  }
  ui::CloseAllWindows();
}

// Every cell different from what the terminal shows.
void FillScreen(char base, std::uint8_t attr) {
  for (int r = 1; r <= platform::ScreenRows; ++r) {
    std::string text;
    for (int c = 0; c < platform::ScreenColumns; ++c) text += static_cast<char>(base + (r + c) % 26);
    platform::WriteCells(text, r, 1, attr);
  }
}

void Bench() {
  platform::HiddenCursor();
  FillScreen('a', 0x1F);
  platform::FlushScreen();
  platform::BiosReadKey();
  FillScreen('A', 0x4E);  // the full redraw measured
  platform::FlushScreen();
  platform::BiosReadKey();
  platform::WriteCells(std::string(80, '#'), 12, 1, 0x4E);  // one row
  platform::FlushScreen();
  platform::BiosReadKey();
  // The viewer's line scroll: rows 2 to 24 move up, the new bottom row is drawn.
  platform::ScrollWindowUp(2, 1, 24, 80, 1, 0x4E);
  platform::WriteCells("the new line of text at the bottom of the window, as a viewer shows it", 24, 1, 0x4E);
  platform::FlushScreen();
  const double cpu_before = CpuSeconds();
  const double wall_before = Seconds(CLOCK_MONOTONIC);
  ui::WaitForKey();  // the tester waits 5 s before the key
  std::fprintf(stderr, "wait_wall_s %.3f\nwait_cpu_s %.4f\n", Seconds(CLOCK_MONOTONIC) - wall_before,
               CpuSeconds() - cpu_before);
  const double explode_start = Seconds(CLOCK_MONOTONIC);
  ui::OpenWindow(6, 15, 14, 50, 0x1F, 0x1E, 4, 12, ui::kEffectExplode);
  const double opened = Seconds(CLOCK_MONOTONIC);
  ui::CloseWindow();
  platform::FlushScreen();
  const double closed = Seconds(CLOCK_MONOTONIC);
  std::fprintf(stderr, "explode_open_s %.4f\nimplode_close_s %.4f\nexplode_delay_ms %llu\n",
               opened - explode_start, closed - opened,
               static_cast<unsigned long long>(platform::DelayedMilliseconds()));
  platform::BiosReadKey();
}

}  // namespace

int main(int argc, char** argv) {
  bool bench = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bench") == 0) {
      bench = true;
    } else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
      g_dump_path = argv[++i];
    } else if (std::strcmp(argv[i], "--pid-file") == 0 && i + 1 < argc) {
      if (FILE* f = std::fopen(argv[++i], "w")) {
        std::fprintf(f, "%d\n", static_cast<int>(getpid()));
        std::fclose(f);
      }
    }
  }
  if (g_dump_path) {
    platform::StartHeadless();
    platform::SetIdleHook(DumpAndEnd);
  } else if (!platform::StartTerminal()) {
    return 1;
  }
  ui::StartScreenWriter();
  ui::StartWindowStack();
  ui::StartKeyboard();
  if (bench) {
    Bench();
  } else {
    Interactive();
  }
  platform::StopScreen();
  return 0;
}
