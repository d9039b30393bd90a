#pragma once
// A headless screen with the modules the error dialog uses started, a clean
// run-time library state and a pinned clock.
#include <gtest/gtest.h>

#include "errors/error_catalogue.h"
#include "errors/error_dialog.h"
#include "platform/files/dos_time.h"
#include "platform/run_time/run_time_error.h"
#include "ui/widget_fixture.h"

namespace zamp::errors::testing {

inline platform::ClockReading PinnedClock() {
  platform::ClockReading r;
  r.year = 1995;
  r.month = 3;
  r.day = 7;
  r.day_of_week = 2;
  r.hour = 14;
  r.minute = 5;
  return r;
}

class DialogTest : public ui::testing::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    StartErrorCatalogue();
    platform::SetExitCode(0);
    platform::SetErrorAddress(std::nullopt);
    platform::SetClockSource(PinnedClock);
    PendingErrorCode = 0;
    LogErrors = false;
    ErrorLogName = "LAST.ERR";
    SetErrorSource("", "", false);
  }
  void TearDown() override {
    platform::SetClockSource(nullptr);
    WidgetTest::TearDown();
  }
};

}  // namespace zamp::errors::testing
