// The widgets as the user sees them, compared with reviewed golden screens
// (tests/ui/golden/widgets_*.txt).
#include <gtest/gtest.h>

#include <string>

#include "golden_screen.h"
#include "ui/ask_with_history.h"
#include "ui/boxes.h"
#include "ui/buttons.h"
#include "ui/history.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"
#include "ui/progress_bar.h"
#include "widget_fixture.h"

namespace zamp::ui {
namespace {

using testing::KeyScript;
using testing::WidgetTest;

// Both are plain character codes below 128, which KeyWordOf passes on unchanged; codes from 128 up
// are turned into scan codes.
constexpr KeyCode kEnter = 13, kEsc = 27;

class WidgetGoldenTest : public WidgetTest {
 protected:
  // A background that shows what a widget covers and leaves.
  static void Backdrop() { FillRect(1, 1, 25, 80, 0x17, 0xB0); }
};

TEST_F(WidgetGoldenTest, QuestionWithHistoryAndItsList) {
  Backdrop();
  HistoryAdd(1, "C:\\SNIPPETS\\ZAMP");
  HistoryAdd(1, "D:\\ZAMP");
  // The callback runs before key i is handed over, so i == 1 shows the question after End and i ==
  // 3 shows the screen after both Down keys. Esc leaves only the list: the question then still
  // waits for Enter. The script must stay alive during the call, because its destructor removes
  // the idle hook.
  KeyScript keys({kKeyEnd, kKeyDown, kKeyDown, kEsc, kEnter}, [](std::size_t i) {
    if (i == 1) {
      EXPECT_SCREEN_GOLDEN("widgets_question");
    } else if (i == 3) {
      EXPECT_SCREEN_GOLDEN("widgets_history_list");
    }
  });
  std::string text = "C:\\ZAMP";
  KeyCode key = 0;
  AskWithHistory(text, " Update ZAMP ", " ZAMP Files Path : ", 0x30, 0x1F, 0x3E, 2, 1, key);
  EXPECT_EQ(key, kEnter);
  EXPECT_EQ(keys.keys_used(), 5u);
}

TEST_F(WidgetGoldenTest, PickListFrames) {
  const PickColours colours{0x1F, 0x1E, 0x1A, 0x70, 0x1C, 0x1B};
  const auto items = [](std::string& text, int n) { text = "Entry number " + std::to_string(n); };
  const auto hot_items = [](std::string& text, int n) {
    static const char* const kTexts[] = {"~O~pen", "~S~ave as", "E~x~it"};
    // The list numbers its items from 1, so the array index is one lower.
    text = kTexts[n - 1];
  };
  struct Row {
    const char* golden;
    int frame_type;
    int count;
    bool hot_keys;
    int selected;
  };
  const Row rows[] = {
      {"widgets_pick_raised", kPickRaisedBox, 10, false, 5},
      {"widgets_pick_double_box", kPickDoubleBox, 4, false, 2},
      {"widgets_pick_style4_hot_keys", 4, 3, true, 3},
      {"widgets_pick_no_frame", kPickNoFrame, 12, false, 12},
  };
  for (const Row& row : rows) {
    // Each frame type starts from a new screen and an empty window stack, so nothing from the
    // previous list shows in its golden.
    platform::StartHeadless();
    InitWindowStack(0x07, false);
    Backdrop();
    KeyScript keys({kEsc}, [&](std::size_t) { EXPECT_SCREEN_GOLDEN(row.golden); });
    int selected = row.selected;
    // The two lambdas have different types; converting both to PickItemProc gives the choice a
    // single type.
    const PickItemProc item = row.hot_keys ? PickItemProc(hot_items) : PickItemProc(items);
    ASSERT_TRUE(PickList(item, row.count, 20, 6, 44, 13, colours, " Choose ", 13, row.frame_type,
                         selected));
    // Leaving with Esc still returns true and keeps the selection passed in.
    EXPECT_EQ(selected, row.selected) << row.golden;
  }
}

TEST_F(WidgetGoldenTest, MessageBoxButtonsAndProgress) {
  Backdrop();
  OpenRaisedWindow(15, 5, 5, 68, 0x30, 0x30, 3, 12, kEffectNone, kEdgeSunken);
  int percent = 0;
  // The window covers rows 15 to 19 and columns 5 to 72. The bar on row 17 and its scale on row 18
  // fit inside the frame; the scale appears because current is 1.
  DrawProgress(17, 7, 64, 0x30, 1, 8, percent);
  EXPECT_EQ(percent, 12);
  ButtonLabel flat_right, flat_left, boxed;
  MakeButton(flat_right, 3, 10, 0x1E, 0x1F, kButtonFlat, "~R~etry", 8, true);
  MakeButton(flat_left, 3, 30, 0x1E, 0x1F, kButtonFlat, "~A~bort", kShadowOnLeft, true);
  MakeButton(boxed, 2, 50, 0x4F, 0x70, kButtonBoxed, "~C~ontinue", 8, true);
  // The literal is split because F is a hex digit: "\x01F" would be the single byte 0x1F instead
  // of a colour switch and a letter.
  DrawShadowedLabel(6, 10, 0x70, 0x30, 0x74, "\x01" "F\x01ile menu");
  ShowCentredMessage(0x4F, 0x4F, 0x4E, "Adding new snippets..");
  EXPECT_SCREEN_GOLDEN("widgets_message_buttons_progress");
}

}  // namespace
}  // namespace zamp::ui
