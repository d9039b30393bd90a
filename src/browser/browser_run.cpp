#include "browser/browser_run.h"

#include <string>

#include "archive/archive.h"
#include "browser/collection.h"
#include "browser/notices.h"
#include "browser/screens.h"
#include "platform/files/dos_path.h"
#include "platform/screen/video.h"
#include "settings/browser_settings.h"
#include "settings/collection_dir.h"
#include "settings/colour_sets.h"
#include "ui/message_box.h"
#include "ui/window_stack.h"
#include "util/file_checks.h"
#include "util/paths.h"

namespace zamp::browser {
namespace {

using settings::Colour;

// The collection directory: ZAMPDIR of KORVEL.INI (or ZAMP, which the
// start-up let win), else the guess, else the user's answer. False when the
// user gave up.
bool FindCollection(std::string& dir) {
  dir = settings::Settings.ZampDir;
  // Without a KORVEL.INI the start-up has guessed already.
  const bool guessed = !util::IsPlainFile(settings::Settings.IniPath);
  // ZAMP wins over the file's ZAMPDIR, but a folder of ZAMP's without
  // archives does not hide the collection the file names.
  // Each folder is searched once: `holds` is what the search of `dir` found.
  bool holds = HoldsCollection(dir);
  if (!holds && !guessed && HoldsCollection(settings::Settings.FileZampDir)) {
    dir = settings::Settings.FileZampDir;
    holds = true;
  }
  if (!holds && !guessed) {
    ui::ShowCentredMessage(Colour(1), Colour(2), Colour(5), kFindingText);
    std::string guess;
    settings::FindCollectionDir(guess);
    ui::CloseWindowNow();
    if (HoldsCollection(guess)) {
      dir = guess;
      holds = true;
    }
  }
  while (!holds) {
    if (!AskCollectionDir(dir)) return false;
    holds = HoldsCollection(dir);
    if (!holds) ShowProblem(NoCollectionText(dir));
  }
  dir = util::EnsureBackslash(platform::ExpandPath(dir));
  return true;
}

}  // namespace

void BrowserRun() {
  // The browser only reads: a collection the user may not write (another
  // user's, a system-wide one) opens all the same, and no archive can change.
  archive::SetArchiveOption(archive::kOpenToRead);
  platform::TextColour = 0x07;
  platform::ClearWindow();
  std::string dir;
  if (!FindCollection(dir)) return;
  settings::Settings.ZampDir = dir;
  CategoryScreen();
}

}  // namespace zamp::browser
