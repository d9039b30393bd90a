/*
 * Reports an error text, then either ends the program with exit code 1 or clears the archive
 * status so that work can go on. An installed output function replaces both the sound and the key
 * prompt.
 */
#include "archive/archive.h"
#include "platform/run_time/exit_chain.h"
#include "settings/archive_errors.h"
#include "settings/colour_sets.h"
#include "ui/buttons.h"
#include "ui/speaker.h"
#include "ui/screen_writer.h"

namespace zamp::settings {

namespace {
constexpr int kFatalExitCode = 1;
FatalMessageOutput g_output = nullptr;
}  // namespace

void SetFatalMessageOutput(FatalMessageOutput output) { g_output = output; }

void FatalMessage(std::string_view text, bool stop) {
  if (g_output != nullptr) {
    g_output(text);
    if (stop) platform::Halt(kFatalExitCode);
    archive::ArchiveStatus = archive::kOk;
    return;
  }
  ui::ErrorSound();
  // Centres the text: with a middle column of 40, 20 characters start at column 30.
  const int col = ui::HalfColumns() - static_cast<int>(text.size()) / 2;
  std::uint8_t key = 0;
  ui::AskKey(ui::HalfRows(), col, Colour(8), text, key);
  if (stop) platform::Halt(kFatalExitCode);
  archive::ArchiveStatus = archive::kOk;
}

void Fatal(std::string_view text) {
  FatalMessage(text, true);
  platform::Halt(kFatalExitCode);  // not reached: FatalMessage with stop ends the program
}

}  // namespace zamp::settings
