// viewer_diag: the file viewer in a real terminal, on a file named on the
// command line, with the update run's colours.
//
//   viewer_diag [--framed] [--title TEXT] [--pid-file FILE] FILE
//
// --framed shows the double-box layout instead of the plain one. After Esc the
// terminal is put back and "viewer ended" is printed. --pid-file writes the
// process id first (for benchmarks that read its processor time). Used by
// tests/viewer/tmux/view_file.sh and scripts/bench-viewer.sh.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/screen_backend.h"
#include "ui/history.h"
#include "ui/keyboard.h"
#include "ui/printer.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "ui/window_stack.h"
#include "viewer/file_viewer.h"

int main(int argc, char** argv) {
  using namespace zamp;
  bool framed = false;
  std::string title;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--framed") == 0) {
      framed = true;
    } else if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
      title = argv[++i];
    } else if (std::strcmp(argv[i], "--pid-file") == 0 && i + 1 < argc) {
      if (FILE* f = std::fopen(argv[++i], "w")) {
        std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
        std::fclose(f);
      }
    } else {
      file = argv[i];
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: viewer_diag [--framed] [--title TEXT] [--pid-file FILE] FILE\n");
    return 2;
  }
  if (!platform::StartTerminal()) return 1;
  ui::StartScreenWriter();
  ui::CalibrateDelay();
  ui::StartPrinter();
  ui::StartWindowStack();
  ui::StartKeyboard();
  ui::InitHistory();
  viewer::ViewFile(file, title, 15, 7, 14, 14, 15, 0, !framed);
  ui::ReleaseHistory();
  ui::StopPrinter();
  platform::StopScreen();
  std::printf("viewer ended\n");
  return 0;
}
