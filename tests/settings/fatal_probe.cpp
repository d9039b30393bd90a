// A fatal message in a real terminal: the program starts its modules as the
// update program does (the settings module last), opens a window, changes
// into another directory and stops on an archive status. At its end an exit
// procedure inserted before the settings start-up (so it runs after the
// settings shut-down) records what it finds.
//
//   fatal_probe RECORD_FILE SUBDIRECTORY
//
// The record line: "start=<StartDir> end=<current directory> windows=<open
// windows> mode=<video mode>".
#include <cstdio>
#include <string>

#include "platform/files/dos_files.h"
#include "platform/run_time/exit_chain.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"
#include "settings/archive_errors.h"
#include "settings/browser_settings.h"
#include "settings/colour_sets.h"
#include "settings/settings_startup.h"
#include "ui/keyboard.h"
#include "ui/printer.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "ui/window_stack.h"

namespace {

const char* g_record = nullptr;

void RecordEnd() {
  using namespace zamp;
  if (std::FILE* f = std::fopen(g_record, "w")) {
    std::fprintf(f, "start=%s end=%s windows=%d mode=%u\n", settings::Settings.StartDir.c_str(),
                 settings::CurrentDirectory().c_str(), ui::TopIndex(),
                 static_cast<unsigned>(platform::VideoMode));
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zamp;
  if (argc != 3) {
    std::fputs("usage: fatal_probe RECORD_FILE SUBDIRECTORY\n", stderr);
    return 2;
  }
  g_record = argv[1];
  if (!platform::StartTerminal()) return 1;
  ui::CalibrateDelay();
  ui::StartScreenWriter();
  ui::StartPrinter();
  platform::InsertExitProcedure(ui::StopPrinter);
  ui::StartWindowStack();
  ui::StartKeyboard();
  platform::InsertExitProcedure(RecordEnd);
  settings::SettingsStartup();

  ui::OpenDoubleBox(1, 1, platform::ScreenRows, platform::ScreenColumns, platform::ScreenRows,
                    settings::Colour(1), 11, ui::kEffectNone);
  ui::WriteAt(3, 5, settings::Colour(1), "fatal probe running");
  ui::HideCursor();
  platform::ChangeDirectory(argv[2]);
  settings::ReportArchiveStatus(19906);
  return 0;  // not reached: the status is fatal
}
