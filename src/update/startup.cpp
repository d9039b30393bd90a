// Every module's start-up, in the program's order, and the exit procedures
// of the modules that clean up at program end (they run in reverse order:
// settings first, then history, mouse, interception, printer).
#include "errors/error_catalogue.h"
#include "errors/error_dialog.h"
#include "errors/interception.h"
#include "platform/files/dos_files.h"
#include "platform/run_time/exit_chain.h"
#include "settings/settings_startup.h"
#include "ui/history.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "ui/printer.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "ui/window_stack.h"
#include "update/update_run.h"

namespace zamp::update {

void StartModules() {
  // The drives come first, as on a machine whose drives are there before any
  // program starts: folders too deep for a DOS path get letters of their own.
  platform::MountStartDrives();
  if (const std::string zamp = platform::GetEnvironment("ZAMP"); !zamp.empty()) {
    std::string reached;
    platform::ReachFolder(zamp, reached);
  }
  ui::CalibrateDelay();
  // The text buffer's start-up has nothing to do.
  ui::StartScreenWriter();
  ui::StartPrinter();
  platform::InsertExitProcedure(&ui::StopPrinter);
  ui::StartWindowStack();
  ui::StartKeyboard();
  errors::StartErrorCatalogue();  // the system version for the extended-error query
  // Dates and times are read from the host clock when asked for.
  errors::InstallInterception();
  errors::StartErrorDialog();
  // The line editor's default picture and the pick list's defaults are
  // initialised with the program's data.
  ui::StartMouse();
  platform::InsertExitProcedure(&ui::StopMouse);
  ui::InitHistory();
  platform::InsertExitProcedure(&ui::ReleaseHistory);
  // The elapsed-time timer reads the tick counter; the archive module starts
  // with no archive open and ArchiveStatus 0.
  settings::SettingsStartup();
}

}  // namespace zamp::update
