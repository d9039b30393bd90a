#pragma once
// A fresh headless 80x25 screen for every test, with an empty window stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/screen_backend.h"
#include "platform/screen/screen_dump.h"
#include "platform/screen/speaker.h"
#include "platform/screen/video.h"
#include "ui/keyboard.h"
#include "ui/screen_save.h"
#include "ui/window_stack.h"

namespace zamp::ui::testing {

class HeadlessScreen : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void TearDown() override {
    InitWindowStack(0x07, false);
    platform::StopSpeakerRecording();
    platform::SetIdleHook(nullptr);
  }

  static void Start(const platform::HeadlessOptions& options) {
    platform::StartHeadless(options);
    SkipScreenSaving = false;
    SoundEnabled = true;
    ReportToggles = false;
    ReminderBeep = false;
    ReminderTicks = 540;
    InitWindowStack(0x07, false);
    platform::StartSpeakerRecording();
  }

  // Every cell different from its neighbours, so that a misplaced restore shows.
  static void FillWithPattern() {
    for (int row = 1; row <= platform::ScreenRows; ++row) {
      for (int col = 1; col <= platform::ScreenColumns; ++col) {
        const char ch = static_cast<char>('0' + (row * 7 + col) % 43);
        const auto attr = static_cast<std::uint8_t>(0x10 * (1 + (row + col) % 6) + (row % 15) + 1);
        platform::WriteCells(std::string(1, ch), row, col, attr);
      }
    }
  }

  static std::vector<std::uint8_t> Cells() {
    const std::uint8_t* p = platform::VideoMemory();
    return {p, p + platform::VideoBytes()};
  }

  // "same", or the first cell that differs between two Cells() copies.
  static std::string FirstDifference(const std::vector<std::uint8_t>& want,
                                     const std::vector<std::uint8_t>& got) {
    if (want.size() != got.size()) return "different sizes";
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (want[i] != got[i]) {
        const std::size_t cell = i / 2;
        return "cell " + std::to_string(cell / 80 + 1) + "," + std::to_string(cell % 80 + 1) +
               (i % 2 == 0 ? " character " : " attribute ") + std::to_string(want[i]) + " became " +
               std::to_string(got[i]);
      }
    }
    return "same";
  }

  // Row text of columns first..last as code page 437 bytes.
  static std::string Text(int row, int first, int last) {
    return platform::ScreenRowBytes(row).substr(static_cast<std::size_t>(first - 1),
                                                static_cast<std::size_t>(last - first + 1));
  }
};

}  // namespace zamp::ui::testing
