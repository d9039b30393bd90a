// screen_diag: the screen and keyboard layer in a real terminal.
//
// Draws the main double box and a window with a shadow, then echoes every key
// as its BIOS key word and key code until "q". "s" crashes on purpose
// (SIGSEGV), to show that the terminal is put back even then.
//
//   screen_diag [--pid-file FILE] [--bench] [--dump FILE [--keys KEYS]]
//
// --dump FILE runs the same drawing headless and writes the screen dump
// (platform/screen_dump.h) to FILE once it waits for a key after the keys of
// --keys KEYS (plain characters, typed one by one), then ends: the tmux test
// compares the real terminal with it cell by cell. "v" scrolls rows 2 to 24.
//
// --bench runs the measured steps one after the other, each started by a key,
// and writes what it measured to standard error (see bench/screen_bytes.py):
// on a page of text as less shows it, a full redraw, a change of one row, two
// one-line scrolls of rows 1 to 24, a wait for a key with nothing due, one
// with the reminder beep due, an explode window opened and closed.
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/screen/bios_keyboard.h"
#include "platform/screen/screen_dump.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"

namespace {

using namespace zamp;

const char* g_dump_path = nullptr;
std::string g_dump_keys;  // typed one by one before the dump

// The idle hook of --dump: the program waits for a key. It gets the next of
// the --keys, and once they are all typed, the screen is written out.
void DumpAndEnd() {
  if (!g_dump_keys.empty()) {
    platform::InjectTerminalBytes(g_dump_keys.substr(0, 1));
    g_dump_keys.erase(0, 1);
    return;
  }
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
    if (code == 'v') {  // the whole width of rows 2 to 24 scrolls up by a line
      platform::ScrollWindowUp(2, 1, 24, platform::ScreenColumns, 1, 0x1F);
      ui::WriteAt(24, 6, 0x1E, "scrolled after key " + std::to_string(line));
    }
  }
  ui::CloseAllWindows();
}

// The text line n, as bench/screen_bytes.py gives it to less.
std::string TextLine(int n) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "line %3d of a text file viewed with less, as long as a normal line", n);
  return buffer;
}

// A page as less shows it: 24 lines from first, the prompt ":" below.
void ShowPage(int first) {
  for (int r = 1; r <= 24; ++r) {
    std::string text = TextLine(first + r - 1);
    text.resize(80, ' ');
    platform::WriteCells(text, r, 1, 0x07);
  }
  platform::WriteCells(":" + std::string(79, ' '), 25, 1, 0x07);
}

// The viewer's line scroll: rows 1 to 24 move up, the new line is drawn.
void ScrollOneLine(int n) {
  platform::ScrollWindowUp(1, 1, 24, 80, 1, 0x07);
  platform::WriteCells(TextLine(n), 24, 1, 0x07);
}

// Each measured step is drawn after a key from the driver (any key).
void Bench() {
  platform::HiddenCursor();  // as the viewer keeps it
  ShowPage(1);
  platform::FlushScreen();
  platform::BiosReadKey();
  ShowPage(25);  // the next page, as less pages forward
  platform::FlushScreen();
  platform::BiosReadKey();
  ShowPage(1);
  platform::FlushScreen();
  platform::BiosReadKey();
  std::string row = TextLine(200);  // one row changed: every letter of it
  for (char& c : row) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  row.resize(80, ' ');
  platform::WriteCells(row, 12, 1, 0x07);
  platform::FlushScreen();
  platform::BiosReadKey();
  ScrollOneLine(25);  // the first scroll sets the region
  platform::FlushScreen();
  platform::BiosReadKey();
  ScrollOneLine(26);  // and each further line
  platform::FlushScreen();
  const double cpu_before = CpuSeconds();
  const double wall_before = Seconds(CLOCK_MONOTONIC);
  ui::WaitForKey();  // the driver counts wake-ups here, nothing being due
  std::fprintf(stderr, "wait_wall_s %.3f\nwait_cpu_s %.4f\n", Seconds(CLOCK_MONOTONIC) - wall_before,
               CpuSeconds() - cpu_before);
  ui::ReminderBeep = true;  // now a beep is due 2 s into the wait, then every 19 ticks
  ui::ReminderTicks = 36;
  ui::WaitForKey();
  ui::ReminderBeep = false;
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
    } else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
      g_dump_keys = argv[++i];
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
