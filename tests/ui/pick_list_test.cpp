#include "ui/pick_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/boxes.h"
#include "ui/pick_commands.h"
#include "widget_fixture.h"

namespace zamp::ui {
namespace {

using testing::KeyScript;
using testing::Snapshot;
using testing::TakeSnapshot;
using testing::WidgetTest;

// Ctrl+Q only starts a two-key command; the other three close the list.
constexpr KeyCode kEnter = 13, kEsc = 27, kSpace = 32, kCtrlQ = 17;

// The six attributes all differ, so the highlight colour in a cell can only mean the bar.
const PickColours kColours{0x1F, 0x1E, 0x1A, 0x70, 0x1C, 0x1B};

// The box of every list here: columns 10-30, rows 5-12 (6 item rows, an
// interior of 19 columns, the indicator from column 16 on row 12).
constexpr int kLeft = 10, kTop = 5, kRight = 30, kBottom = 12;
constexpr int kIndicatorColumn = 16;

// The list asks for an item's text by number, counting from 1.
void NumberedItem(std::string& text, int n) { text = "Item " + std::to_string(n); }

class PickListTest : public WidgetTest {
 protected:
  // Uses the box above for a list of numbered items; the selected number goes in as the start and
  // comes back as the result.
  bool Pick(int count, int& selected, int frame_type = kPickRaisedBox) {
    return PickList(NumberedItem, count, kLeft, kTop, kRight, kBottom, kColours, " Pick ", 13,
                    frame_type, selected);
  }
  // The list row (1-6) under the bar in a snapshot, 0 when none.
  static int BarRow(const Snapshot& s) {
    // Ends as -1 when more than one row has the bar's colour, so a bar that was not erased fails
    // the test and is not taken for the first row found.
    int found = 0;
    for (int r = 1; r <= 6; ++r) {
      if (s.Attr(kTop + r, kLeft + 1) == kColours.highlight) found = found == 0 ? r : -1;
    }
    return found;
  }
  static std::string RowText(const Snapshot& s, int r) { return s.Text(kTop + r, kLeft + 1, 19); }
  static std::string Indicator(const Snapshot& s) { return s.Text(kBottom, kIndicatorColumn, 13); }
};

// The bar goes 1, 3, 1, 3: with all items visible, Up from the first and Down from the last wrap
// around.
TEST_F(PickListTest, ThreeItemsInSixRowsWrapAround) {
  KeyScript keys({kKeyUp, kKeyDown, kKeyUp, kEnter});
  int selected = 1;
  ASSERT_TRUE(Pick(3, selected));
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(PickExitCommand, kPickChoose);
  const auto& s = keys.snapshots();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(BarRow(s[0]), 1);
  EXPECT_EQ(BarRow(s[1]), 3);  // Up on item 1 wrapped to item 3
  EXPECT_EQ(BarRow(s[2]), 1);  // Down on item 3 wrapped to item 1
  EXPECT_EQ(RowText(s[0], 3), "Item 3             ");
  // Every item visible: no indicator, the bottom border is whole.
  EXPECT_EQ(Indicator(s[0]), std::string(13, '\xC4'));
}

// With more items than rows the ends are firm. The indicator's arrows tell where the hidden items
// are: down at the start, both in the middle, up at the end.
TEST_F(PickListTest, TenItemsInSixRowsStopAtTheEndsAndShowTheIndicator) {
  KeyScript keys({kKeyUp, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnd,
                  kKeyDown, kEnter});
  int selected = 1;
  ASSERT_TRUE(Pick(10, selected));
  EXPECT_EQ(selected, 10);
  const auto& s = keys.snapshots();
  ASSERT_EQ(s.size(), 10u);
  EXPECT_EQ(Indicator(s[0]), "  \x19 for more ");
  EXPECT_EQ(BarRow(s[1]), 1);  // Up on item 1 stays
  EXPECT_EQ(RowText(s[1], 1), "Item 1             ");
  // Six times Down: the bar reaches row 6, then the list scrolls by one.
  EXPECT_EQ(BarRow(s[7]), 6);
  // The seven keys so far leave the bar on item 7. Row 6 is the last, so row 1 must show item 7 -
  // 5 = 2.
  EXPECT_EQ(RowText(s[7], 1), "Item 2             ");
  EXPECT_EQ(RowText(s[7], 6), "Item 7             ");
  EXPECT_EQ(Indicator(s[7]), " \x18\x19 for more ");
  // End: the last item on the last row; Down there stays.
  EXPECT_EQ(RowText(s[8], 6), "Item 10            ");
  EXPECT_EQ(BarRow(s[8]), 6);
  EXPECT_EQ(Indicator(s[8]), " \x18  for more ");
  EXPECT_EQ(BarRow(s[9]), 6);
  EXPECT_EQ(RowText(s[9], 6), "Item 10            ");
}

// A page is six rows: 2 + 6 = 8. Item 8 lands on the last row, so the first row shows item 8 - 5 =
// 3.
TEST_F(PickListTest, PageDownFromItemTwoPutsTheBarOnItemEight) {
  KeyScript keys({kKeyPgDn, kEnter});
  int selected = 2;
  ASSERT_TRUE(Pick(10, selected));
  EXPECT_EQ(selected, 8);
  const Snapshot& s = keys.snapshots()[1];
  EXPECT_EQ(RowText(s, 1), "Item 3             ");
  EXPECT_EQ(BarRow(s), 6);
}

TEST_F(PickListTest, PageUpAndHomeAndTheWordStarKeys) {
  struct Row {
    const char* name;
    int start;
    std::initializer_list<KeyCode> keys;
    int selected;
  };
  // The start and the keys give the result: from 5, Ctrl+E twice and Ctrl+X once is 5 - 2 + 1 = 4.
  // PgDn from 6 would reach 12 and stops at item 10.
  const Row rows[] = {
      {"PgUp from the bottom row", 10, {kKeyPgUp, kEnter}, 4},  // first 5 -> max(1, 5 - 1)
      {"PgUp on the first page goes to row 1", 3, {kKeyPgUp, kEnter}, 1},
      {"PgDn from the first page's bottom row", 6, {kKeyPgDn, kEnter}, 10},
      {"Home", 9, {kKeyHome, kEnter}, 1},
      {"Ctrl+Q R like Home", 9, {kCtrlQ, 'R', kEnter}, 1},
      {"Ctrl+Q r like Home", 9, {kCtrlQ, 'r', kEnter}, 1},
      {"Ctrl+Q C like End", 2, {kCtrlQ, 'C', kEnter}, 10},
      {"Ctrl+E and Ctrl+X", 5, {5, 5, 24, kEnter}, 4},
      {"Left like Up", 5, {kKeyLeft, kEnter}, 4},
      {"Right moves down", 5, {kKeyRight, kEnter}, 6},
      {"typed letters, F1 do nothing", 5, {'a', kKeyF1, kEnter}, 5},
      {"selection 0 starts on item 1", 0, {kEnter}, 1},
      {"selection past the end starts on item 1", 11, {kEnter}, 1},
  };
  for (const Row& row : rows) {
    KeyScript keys(row.keys);
    int selected = row.start;
    ASSERT_TRUE(Pick(10, selected)) << row.name;
    EXPECT_EQ(selected, row.selected) << row.name;
    // Shows that the list took the whole script, including letters it ignores, and closed only at
    // Enter.
    EXPECT_EQ(keys.keys_used(), row.keys.size()) << row.name;
  }
}

// Right also wraps in a list that fits: 1, 2, 3 and back to 1.
TEST_F(PickListTest, RightOnTheLastItemOfAShortListGoesToRowOne) {
  KeyScript keys({kKeyRight, kKeyRight, kKeyRight, kEnter});
  int selected = 1;
  ASSERT_TRUE(Pick(3, selected));
  EXPECT_EQ(selected, 1);
}

// PickList returns true even for Esc and hands back the item under the bar, so a caller has to
// look at PickExitCommand to tell a choice from a cancel.
TEST_F(PickListTest, ExitKeysGiveTheirCommandAndTheItemUnderTheBar) {
  const struct {
    KeyCode key;
    std::uint8_t command;
  } rows[] = {{kEsc, kPickCancel}, {kEnter, kPickChoose}, {kSpace, kPickExit11}};
  for (const auto& row : rows) {
    KeyScript keys({kKeyDown, row.key});
    int selected = 1;
    ASSERT_TRUE(Pick(10, selected));
    EXPECT_EQ(selected, 2) << "key " << int(row.key);
    EXPECT_EQ(PickExitCommand, row.command) << "key " << int(row.key);
  }
}

// A bottom border directly below the top one leaves no item row. In both cases the call returns
// false and must leave the selection, the window stack and the screen as they were.
TEST_F(PickListTest, NoItemsOrNoRowsOpenNothing) {
  const Snapshot before = TakeSnapshot();
  int selected = 4;
  EXPECT_FALSE(Pick(0, selected));
  EXPECT_FALSE(PickList(NumberedItem, 5, kLeft, kTop, kRight, kTop + 1, kColours, "", 13,
                        kPickRaisedBox, selected));
  EXPECT_EQ(selected, 4);
  EXPECT_EQ(TopIndex(), 0);
  EXPECT_EQ(TakeSnapshot().dump, before.dump);
}

// Items with hot-key marks, and items of the same list without them (a DOS
// short name such as PROGRA~1 among paths turns the marking on): every row
// fills the interior exactly, the frame stays whole and closing gives back
// every cell.
TEST_F(PickListTest, MarkedAndUnmarkedItemsKeepInsideTheFrame) {
  // The marks are control characters or tildes that colour a hot key and take no room on screen,
  // so a row has to be padded by its visible length. In the third list the tilde of PROGRA~1 is
  // taken as a mark, and the row shows PROGRA1 with one more blank at the end.
  struct Row {
    const char* name;
    std::vector<std::string> items;
    std::vector<std::string> shown;  // the rows' 19 interior characters
  };
  const Row rows[] = {
      {"two marks each", {"~O~pen", "~S~ave", "E~x~it"},
       {"Open               ", "Save               ", "Exit               "}},
      {"an item without marks", {"~O~pen", "Close", "E~x~it"},
       {"Open               ", "Close              ", "Exit               "}},
      {"one mark, a long item", {"C:\\PROGRA~1", "C:\\A-VERY-LONG-DIRECTORY-NAME", "D:\\ZAMP"},
       {"C:\\PROGRA1         ", "C:\\A-VERY-LONG-DIRE", "D:\\ZAMP            "}},
      {"control marks, no tildes", {"\x01O\x01pen", "Close"},
       {"Open               ", "Close              "}},
  };
  for (const Row& r : rows) {
    // A fresh screen for the row. The pattern character 0xB0 fills it, so a cell that is
    // overwritten or not restored stands out.
    platform::StartHeadless();
    InitWindowStack(0x07, false);
    FillRect(1, 1, 25, 80, 0x07, 0xB0);
    // Starts in the column right of the frame, next to the second item, where a row drawn too long
    // would run into it.
    WriteAt(kTop + 2, kRight + 1, 0x4E, "beside");
    const Snapshot before = TakeSnapshot();
    // Two keys give two snapshots, so the first two rows are checked both with the bar and without
    // it.
    KeyScript keys({kKeyDown, kEsc});
    int selected = 1;
    // Holds the row by reference, which is enough because PickList returns before the loop moves
    // on.
    const PickItemProc item = [&r](std::string& text, int n) {
      text = r.items[static_cast<std::size_t>(n - 1)];
    };
    ASSERT_TRUE(PickList(item, static_cast<int>(r.items.size()), kLeft, kTop, kRight, kBottom,
                         kColours, "", 4, 2, selected))
        << r.name;
    for (const Snapshot& s : keys.snapshots()) {
      for (std::size_t i = 0; i < r.shown.size(); ++i) {
        const int row = kTop + 1 + static_cast<int>(i);
        EXPECT_EQ(s.Text(row, kLeft + 1, 19), r.shown[i]) << r.name << ", row " << row;
        EXPECT_EQ(s.Text(row, kRight, 1), "\xB3") << r.name << ", right border of row " << row;
        // Beside the second item stands the b of "beside"; next to the other rows the fill pattern
        // must be intact.
        EXPECT_EQ(s.Text(row, kRight + 1, 1), row == kTop + 2 ? "b" : "\xB0")
            << r.name << ", beside row " << row;
      }
    }
    EXPECT_EQ(TakeSnapshot().Cells(), before.Cells()) << r.name;
  }
}

TEST_F(PickListTest, ClosingPutsTheScreenAndBreakCheckBack) {
  // Row 8, column 12 lies inside the box, so the list covers this text and has to bring it back.
  WriteAt(8, 12, 0x4E, "under the list");
  platform::BreakCheck = true;
  const Snapshot before = TakeSnapshot();
  KeyScript keys({kKeyDown, kEsc});
  int selected = 1;
  ASSERT_TRUE(Pick(10, selected));
  EXPECT_EQ(TakeSnapshot().Cells(), before.Cells());
  EXPECT_TRUE(platform::BreakCheck);
  EXPECT_EQ(TopIndex(), 0);
}

// A caller's own keys end the list with the bar's item and its top row;
// shown again with that row, the list looks as it was left.
TEST_F(PickListTest, ExtraKeysEndTheListAndItComesBackAsItWasLeft) {
  const PickExtras none{};
  int first = 0;
  const PickExtras extras{"SX\xBB", &first};  // S, X and F1
  int selected = 1;
  {
    KeyScript keys({kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyUp,
                    's'});
    ASSERT_TRUE(PickList(NumberedItem, 10, kLeft, kTop, kRight, kBottom, kColours, "", 13,
                         kPickRaisedBox, selected, extras));
  }
  EXPECT_EQ(PickExitCommand, kPickKey);
  EXPECT_EQ(PickExitKey, 'S');
  EXPECT_EQ(selected, 7);
  EXPECT_EQ(first, 3);  // item 7 on the fifth row
  KeyScript keys({kKeyF1, 'q', kEsc});
  ASSERT_TRUE(PickList(NumberedItem, 10, kLeft, kTop, kRight, kBottom, kColours, "", 13,
                       kPickRaisedBox, selected, extras));
  EXPECT_EQ(PickExitKey, kKeyF1);
  EXPECT_EQ(BarRow(keys.snapshots()[0]), 5);
  EXPECT_EQ(RowText(keys.snapshots()[0], 1), "Item 3             ");
  // Without extras, neither F1 nor a letter ends it; a top row that would
  // hide the bar is not taken.
  first = 9;
  selected = 2;
  KeyScript more({kKeyF1, 'x', kEsc});
  ASSERT_TRUE(PickList(NumberedItem, 10, kLeft, kTop, kRight, kBottom, kColours, "", 13,
                       kPickRaisedBox, selected, PickExtras{none.keys, &first}));
  EXPECT_EQ(PickExitCommand, kPickCancel);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(more.snapshots().size(), 3u);
}

}  // namespace
}  // namespace zamp::ui
