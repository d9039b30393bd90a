#pragma once
// Golden screens: the headless cell screen as text and attributes
// (platform/screen_dump.h), compared with a reviewed file in tests/ui/golden/.
//
// A missing or different golden file fails the test. To write the files
// anew, run the tests with ZAMP_UPDATE_GOLDEN=1 set by hand, then look at
// every changed file before committing it.
#include <gtest/gtest.h>

#include <string>

namespace zamp::ui::testing {

// Success when the whole screen equals golden/<name>.txt.
::testing::AssertionResult ScreenMatchesGolden(const std::string& name);

}  // namespace zamp::ui::testing

#define EXPECT_SCREEN_GOLDEN(name) EXPECT_TRUE(::zamp::ui::testing::ScreenMatchesGolden(name))
