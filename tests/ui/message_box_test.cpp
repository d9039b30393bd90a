/*
 * Opens message windows on the headless screen and checks their place, size, text and delay. The
 * message calls leave their window on the stack, so the tests read its record there and close it
 * themselves.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen_backend.h"
#include "widget_fixture.h"

namespace zamp::ui {
namespace {

using testing::CellsText;
using testing::WidgetTest;

class MessageBoxTest : public WidgetTest {
 protected:
  void TearDown() override {
    // AnimateMessages is shared by all tests, so it is put back here even when a check has failed.
    AnimateMessages = true;
    WidgetTest::TearDown();
  }
};

TEST_F(MessageBoxTest, CentredMessageOfTwentyOneCharacters) {
  const std::string text = "Checking disk space..";
  ASSERT_EQ(text.size(), 21u);
  ShowCentredMessage(0x30, 0x3F, 0x3E, text);
  ASSERT_EQ(TopIndex(), 1);
  const WindowRecord& w = WindowAt(1);
  EXPECT_EQ(w.top, 10);
  EXPECT_EQ(w.left, 30);
  EXPECT_EQ(w.width, 25);
  EXPECT_EQ(w.height, 3);
  EXPECT_EQ(w.shadow, 12);
  EXPECT_EQ(CellsText(11, 32, 21), text);
  for (int c = 32; c < 32 + 21; ++c) {
    EXPECT_EQ(platform::CellAttr(11, c), 0x3E | platform::BlinkBit()) << "column " << c;
  }
  // The window stays open for the caller, who closes it.
  CloseWindowNow();
  EXPECT_EQ(CellsText(11, 32, 21), std::string(21, ' '));
}

TEST_F(MessageBoxTest, RevealTakesOneStepPerCharacterOnlyWhileAnimated) {
  const std::string text = "Extracting";
  ShowMessage(4, 6, 0x30, 0x3F, 0x3E, text);
  // Read before the window closes, so that any delay in closing is not counted.
  const std::uint64_t animated = platform::DelayedMilliseconds();
  CloseWindowNow();
  // The delay total must start afresh here for the subtraction to work; time common to both runs
  // cancels out, leaving 10 * 10 = 100 ms.
  platform::StartHeadless();
  AnimateMessages = false;
  ShowMessage(4, 6, 0x30, 0x3F, 0x3E, text);
  const std::uint64_t plain = platform::DelayedMilliseconds();
  EXPECT_EQ(animated - plain, 10u * text.size());  // 10 ms per character
  EXPECT_EQ(CellsText(5, 8, 10), text);
  const WindowRecord& w = WindowAt(TopIndex());
  EXPECT_EQ(w.top, 4);
  EXPECT_EQ(w.left, 6);
  EXPECT_EQ(w.width, 14);
  CloseWindowNow();
}

}  // namespace
}  // namespace zamp::ui
