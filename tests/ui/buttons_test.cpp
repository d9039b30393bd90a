/*
 * Draws buttons, shadowed labels and a key prompt on the headless screen, then reads the cells
 * back as characters and attributes. The fixture paints the screen cyan first, because a shadow
 * cell takes its colour from the background it falls on. Where a call must leave no trace, the
 * test compares whole screen dumps from before and after it. Prompts take their keys from a
 * KeyScript, whose snapshots show the screen while the prompt was open.
 */
#include "ui/buttons.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/run_time/memory.h"
#include "platform/screen/screen_backend.h"
#include "ui/boxes.h"
#include "widget_fixture.h"

namespace zamp::ui {
namespace {

using testing::CellsText;
using testing::KeyScript;
using testing::Snapshot;
using testing::TakeSnapshot;
using testing::WidgetTest;

class ButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    FillRect(1, 1, 25, 80, 0x30, ' ');  // a cyan background
  }
};

TEST_F(ButtonTest, FlatLabelHasAHalfBlockShadowOnEitherSide) {
  struct Row {
    int side;
    int upper_col;  // the 0xDF cell on the label's row
    int lower_col;  // the first 0xDC cell on the row below
  };
  // Side 8 casts the shadow to the right: the label fills columns 10-12, so the upper cell is at
  // 13 and the lower row starts at 11. Side 7 casts it to the left, and both start at 9.
  for (const Row r : {Row{8, 13, 11}, Row{7, 9, 9}}) {
    // Without this refill, the first round's lower shadow in columns 11-13 would still stand at
    // column 12, which the second round expects blank.
    FillRect(1, 1, 25, 80, 0x30, ' ');
    ButtonLabel label;
    MakeButton(label, 5, 10, 0x1E, 0x17, kButtonFlat, "~O~K!", r.side, true);
    EXPECT_EQ(label.visible_length, 3) << "side " << r.side;
    EXPECT_EQ(CellsText(5, 10, 3), "OK!") << "side " << r.side;
    EXPECT_EQ(platform::CellAttr(5, 10), 0x1E) << "side " << r.side;  // the "~" part
    EXPECT_EQ(platform::CellAttr(5, 11), 0x17) << "side " << r.side;
    EXPECT_EQ(platform::CellChar(5, r.upper_col), 0xDF) << "side " << r.side;
    EXPECT_EQ(CellsText(6, r.lower_col, 3), "\xDC\xDC\xDC") << "side " << r.side;
    // Shadow: the cyan under the label as foreground on black.
    EXPECT_EQ(platform::CellAttr(5, r.upper_col), 0x03) << "side " << r.side;
    EXPECT_EQ(platform::CellAttr(6, r.lower_col), 0x03) << "side " << r.side;
    EXPECT_EQ(platform::CellChar(6, r.lower_col + 3), ' ') << "side " << r.side;
  }
}

TEST_F(ButtonTest, BoxedLabel) {
  ButtonLabel label;
  MakeButton(label, 5, 10, 0x4F, 0x70, kButtonBoxed, "~Y~es", 8, true);
  EXPECT_EQ(CellsText(5, 10, 7), "\xDA\xC4\xC4\xC4\xC4\xC4\xBF");
  // The text starts after a border and a space, so "Y" is at column 12 and the box is 3 + 4 = 7
  // columns wide.
  EXPECT_EQ(CellsText(6, 10, 7), "\xB3 Yes \xB3");
  EXPECT_EQ(CellsText(7, 10, 7), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(platform::CellAttr(6, 12), 0x70);  // "~" part in colour 2
  EXPECT_EQ(platform::CellAttr(6, 13), 0x4F);  // the rest in colour 1
  // Raised: lit on the top row and the left column.
  EXPECT_EQ(platform::CellAttr(5, 10), 0x7F);
  EXPECT_EQ(platform::CellAttr(7, 16), 0x70);
}

TEST_F(ButtonTest, PressingPutsTheScreenBackExactly) {
  struct Row {
    int kind;
    int side;
  };
  for (const Row r : {Row{0, 8}, Row{0, 7}, Row{1, 8}}) {
    WriteAt(5, 1, 0x4E, std::string(80, '*'));  // something around the label to keep
    ButtonLabel label;
    MakeButton(label, 5, 10, 0x1E, 0x17, r.kind, "~C~ancel", r.side, true);
    // Taken with the button already drawn: a press must return to the raised button, not to the
    // stars beneath it.
    const Snapshot before = TakeSnapshot();
    const std::uint64_t start = platform::DelayedMilliseconds();
    PressButton(label);
    EXPECT_EQ(platform::DelayedMilliseconds() - start, 250u) << "kind " << r.kind << " side " << r.side;
    EXPECT_EQ(TakeSnapshot().dump, before.dump) << "kind " << r.kind << " side " << r.side;
  }
}

TEST_F(ButtonTest, ShadowedLabelCountsOnlyVisibleCharacters) {
  // The literal is split because "\x01F" would be read as a single hex escape, F being a hex
  // digit.
  DrawShadowedLabel(3, 5, 0x70, 0x30, 0x74, "\x01" "F\x01ile");
  EXPECT_EQ(CellsText(3, 5, 5), "File\xDF");
  EXPECT_EQ(platform::CellAttr(3, 5), 0x74);
  EXPECT_EQ(platform::CellAttr(3, 6), 0x70);
  EXPECT_EQ(platform::CellAttr(3, 9), 0x03);
  // The lower shadow is moved one column right: four cells at columns 6-9, with 5 and 10 left
  // blank.
  EXPECT_EQ(CellsText(4, 5, 6), " \xDC\xDC\xDC\xDC ");
  EXPECT_EQ(platform::CellAttr(4, 6), 0x03);
}

TEST_F(ButtonTest, AskKeyMovesLeftOfColumn76AndRestoresEverything) {
  SetCursorShape(0x0607);
  const Snapshot before = TakeSnapshot();
  const std::string text(60, 'x');
  KeyScript keys({'y'});
  KeyCode key = 0;
  AskKey(12, 40, 0x4F, text, key);
  EXPECT_EQ(key, 'y');
  ASSERT_EQ(keys.snapshots().size(), 1u);
  const Snapshot& shown = keys.snapshots()[0];
  // With a border and a space on both sides the text takes 64 columns: from 40 it would run to
  // 103, from 16 it ends at 79.
  EXPECT_EQ(shown.Text(13, 16, 4), "\xB3 xx");  // moved from column 40 to 16
  EXPECT_EQ(shown.Attr(13, 18), 0x4F | platform::BlinkBit());
  EXPECT_EQ(TakeSnapshot().dump, before.dump);
  EXPECT_EQ(GetCursorShape(), 0x0607);
}

TEST_F(ButtonTest, AskKeyWithoutMemoryForTheScreenStillAsks) {
  KeyScript keys({27});
  KeyCode key = 0;
  {
    // The budget ends with this block, so only AskKey runs short of memory.
    platform::ScopedMemoryBudget budget(100);
    AskKey(12, 30, 0x4F, "Disk full", key);
  }
  EXPECT_EQ(key, 27);
  // Told on the bottom line; the screen could not be saved, so the label stays.
  EXPECT_EQ(CellsText(25, 1, 18), " Out Of Memory !! ");
  EXPECT_EQ(CellsText(13, 32, 9), "Disk full");
}

TEST_F(ButtonTest, AskKeyWithATextWiderThanTheScreenStaysOnIt) {
  KeyScript keys({13});
  KeyCode key = 0;
  AskKey(12, 40, 0x4F, std::string(90, 'x'), key);
  // The shift that gave column 16 for 60 characters would give -14 for 90, so the left edge must
  // stop at 1.
  EXPECT_EQ(keys.snapshots()[0].Text(13, 1, 3), "\xB3 x");
}

}  // namespace
}  // namespace zamp::ui
