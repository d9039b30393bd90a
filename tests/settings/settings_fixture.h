#pragma once
// A temporary drive C: with the working directory at its root, a headless
// screen, and the settings module back at its initial state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "archive/member_list.h"
#include "platform/files/dos_files_drive.h"
#include "platform/screen/screen_dump.h"
#include "platform/screen/screen_backend.h"
#include "platform/files/temp_drive.h"
#include "platform/screen/video.h"
#include "settings/browser_settings.h"
#include "settings/machine.h"
#include "ui/keyboard.h"
#include "ui/printer.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"

namespace zamp::settings::testing {

// Sets an environment variable for the lifetime of the object (nullopt:
// unsets it), then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SettingsTest : public ::testing::Test {
 protected:
  explicit SettingsTest(platform::HeadlessOptions options = {}) {
    platform::StartHeadless(options);
    ui::StartWindowStack();
    ui::StartKeyboard();
    ui::SelectPrinter(1);
    Settings = BrowserSettings{};
    ResetMachine();
    ResetBrowserMode();
    platform::SetProgramPath("C:\\ZAMP9502");
  }
  ~SettingsTest() override {
    if (PackageList != nullptr) archive::DisposeMemberList(PackageList);
    PackageList = nullptr;
    platform::SetProgramPath(std::nullopt);
    ResetBrowserMode();
    ResetMachine();
    ui::SetKeySource(nullptr);
  }

  // KORVEL.INI in the current directory (the drive's root).
  void WriteIni(const std::string& text) const { drive_.MakeFile("KORVEL.INI", text); }

  zamp::testing::TempDrive drive_;
  // PATH and ZAMP lead nowhere unless a test says otherwise.
  ScopedEnv path_{"PATH", std::string()};
  ScopedEnv zamp_{"ZAMP", std::nullopt};
  // The user's folders lie on the drive: nothing reaches the real home.
  ScopedEnv home_{"HOME", drive_.Host("HOME")};
  ScopedEnv config_{"XDG_CONFIG_HOME", std::nullopt};
};

// A key source for a fatal message under test: writes the characters of the
// row below the middle one (the message's text inside its box, whose top
// is the middle row) to standard error, so a death test can match them, and
// answers Enter.
inline ui::KeyCode ReportMessageRow() {
  std::fprintf(stderr, "screen: [%s]\n", platform::ScreenRowBytes(ui::HalfRows() + 1).c_str());
  std::fflush(stderr);
  return ui::kKeyEnter;
}

}  // namespace zamp::settings::testing
