/*
 * Drives AskWithHistory with scripted keys and checks the answer, the key that ended the question
 * and the cells on the headless screen. A test sets up its KeyScript before it asks; snapshot i
 * shows the screen while key i is awaited, so it holds the effect of the keys before it. Answers
 * seeded with HistoryAdd or kept by an earlier question are read back by history id, newest at
 * index 0.
 */
#include "ui/ask_with_history.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/history.h"
#include "widget_fixture.h"

namespace zamp::ui {
namespace {

using testing::KeyScript;
using testing::Snapshot;
using testing::TakeSnapshot;
using testing::WidgetTest;

constexpr KeyCode kEnter = 13, kEsc = 27;
constexpr Attr kColour = 0x30, kFieldColour = 0x1F, kTitleColour = 0x3E;
const std::string kLabel = " ZAMP Files Path : ";  // 19 characters
// The box of an 80x25 screen: row 14, column 9, 3 rows by 65 columns.
constexpr int kRow = 14, kCol = 9;

class AskTest : public WidgetTest {
 protected:
  // Asks with the fixed label and colours. `text` goes in as the proposed answer and comes out as
  // the result; the return value is the key that ended the question.
  KeyCode Ask(std::string& text, int history_id, int char_class = 0) {
    KeyCode key = 0;
    AskWithHistory(text, " Update ZAMP ", kLabel, kColour, kFieldColour, kTitleColour, char_class,
                   history_id, key);
    return key;
  }
};

TEST_F(AskTest, BoxAndFieldGeometryForANineteenCharacterLabel) {
  // The offsets below depend on this length: the label starts 2 columns in, so the field starts at
  // 2 + 19 = 21, and 64 - 21 = 43 columns remain before the right frame.
  ASSERT_EQ(kLabel.size(), 19u);
  KeyScript keys({kEnter});
  std::string text = "C:\\ZAMP";
  EXPECT_EQ(Ask(text, -1), kEnter);
  EXPECT_EQ(text, "C:\\ZAMP");
  const Snapshot& s = keys.snapshots()[0];
  EXPECT_EQ(s.Text(kRow + 1, kCol + 2, 19), kLabel);
  // The field: 43 columns from 21 columns right of the box's left edge.
  EXPECT_EQ(s.Text(kRow + 1, kCol + 21, 43), "C:\\ZAMP" + std::string(36, ' '));
  // Offset 20 is the label's last character, so the field colour must not begin before offset 21.
  EXPECT_EQ(s.Attr(kRow + 1, kCol + 20), kColour);
  for (int c = kCol + 21; c < kCol + 21 + 43; ++c) EXPECT_EQ(s.Attr(kRow + 1, c), kFieldColour) << c;
  EXPECT_EQ(s.Text(kRow + 1, kCol + 64, 1), "\xB3");  // right frame, no history mark
  EXPECT_EQ(s.Text(kRow, kCol, 1), "\xDA");
  EXPECT_EQ(s.Text(kRow + 2, kCol + 64, 1), "\xD9");
  EXPECT_NE(s.Text(kRow, kCol + 20, 25).find(" Update ZAMP "), std::string::npos);
  // The question closes again.
  EXPECT_EQ(TopIndex(), 0);
  // Reads the live screen, since the snapshots only show the question while it was open.
  EXPECT_EQ(TakeSnapshot().Text(kRow + 1, kCol + 2, 19), std::string(19, ' '));
}

TEST_F(AskTest, ChirpsBeforeTheBoxOpens) {
  KeyScript keys({kEsc});
  std::string text;
  EXPECT_EQ(Ask(text, -1), kEsc);
  const auto events = platform::TakeSpeakerEvents();
  // 1001 to 1150 Hz in 150 events fits one event per hertz; the count and both ends are checked,
  // not the steps between.
  ASSERT_EQ(events.size(), 150u);
  EXPECT_EQ(events.front().hz, 1001u);
  EXPECT_EQ(events.back().hz, 1150u);
}

TEST_F(AskTest, TypingEditingAndUpperCaseClass) {
  // The first key replaces "OLD". After c:\z, Left puts the cursor before the z, so x is inserted
  // there, and class 2 turns the result into upper case.
  KeyScript keys({'c', ':', '\\', 'z', kKeyLeft, 'x', kEnter});
  std::string text = "OLD";
  EXPECT_EQ(Ask(text, -1, 2), kEnter);
  EXPECT_EQ(text, "C:\\XZ");
}

TEST_F(AskTest, DownWithoutHistoryEndsTheQuestion) {
  for (const int id : {-1, 0, 3}) {  // no history kept, or none given yet
    KeyScript keys({'a', kKeyDown});
    std::string text = "OLD";
    EXPECT_EQ(Ask(text, id), kKeyDown) << "id " << id;
    EXPECT_EQ(text, "a") << "id " << id;
    EXPECT_EQ(TopIndex(), 0) << "id " << id;
    // In the pass with id 3 this shows that ending with Down hands the text back without keeping
    // it.
    EXPECT_EQ(HistoryCount(3), 0) << "id " << id;
  }
}

TEST_F(AskTest, EnterKeepsTheAnswerInTheHistoryEscDoesNot) {
  {
    KeyScript keys({'a', 'b', kEnter});
    std::string text;
    EXPECT_EQ(Ask(text, 2), kEnter);
  }
  {
    KeyScript keys({'z', kEsc});
    std::string text;
    EXPECT_EQ(Ask(text, 2), kEsc);
  }
  // One entry after two questions: "ab" was kept, and the "z" left with Esc was not.
  EXPECT_EQ(HistoryCount(2), 1);
  EXPECT_EQ(HistoryText(2, 0), "ab");
}

TEST_F(AskTest, DownOpensTheHistoryAndEnterTakesTheChosenAnswer) {
  HistoryAdd(1, "C:\\OLDER");
  HistoryAdd(1, "C:\\NEWER");
  // The first Down opens the list with the bar on the newest answer, the second moves it to the
  // older one, and Enter both takes that answer and ends the question.
  KeyScript keys({kKeyDown, kKeyDown, kEnter});
  std::string text = "typed";
  EXPECT_EQ(Ask(text, 1), kEnter);
  EXPECT_EQ(text, "C:\\OLDER");
  const auto& s = keys.snapshots();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].Text(kRow + 1, kCol + 64, 1), "\x19");  // earlier answers exist
  EXPECT_EQ(s[0].Attr(kRow + 1, kCol + 64), kTitleColour);
  // The list: columns 14-42, rows 16-23, newest first, the bar on it.
  const Snapshot& list = s[1];
  EXPECT_NE(list.Text(kRow + 2, kCol + 5, 29).find(" History List "), std::string::npos);
  EXPECT_EQ(list.Text(kRow + 3, kCol + 6, 27), "C:\\NEWER" + std::string(19, ' '));
  EXPECT_EQ(list.Text(kRow + 4, kCol + 6, 27), "C:\\OLDER" + std::string(19, ' '));
  // The backgrounds of 0x30 and 0x1F differ, so ContrastColour returns the second colour unchanged
  // and the bar is 0x1F.
  EXPECT_EQ(list.Attr(kRow + 3, kCol + 6), ContrastColour(kColour, kFieldColour));
  EXPECT_EQ(list.Attr(kRow + 4, kCol + 6), kColour);
  EXPECT_EQ(s[2].Attr(kRow + 4, kCol + 6), ContrastColour(kColour, kFieldColour));
  EXPECT_EQ(TopIndex(), 0);
  // Taken from the list, the answer is not moved to the front.
  EXPECT_EQ(HistoryText(1, 0), "C:\\NEWER");
}

TEST_F(AskTest, EscInTheHistoryGoesBackToTheQuestion) {
  HistoryAdd(1, "C:\\ZAMP");
  KeyScript keys({'a', kKeyDown, kEsc, 'b', kEnter});
  std::string text;
  EXPECT_EQ(Ask(text, 1), kEnter);
  const auto& s = keys.snapshots();
  ASSERT_EQ(s.size(), 5u);
  // Back in the question the text is as it was and the next key replaces it.
  EXPECT_EQ(s[3].Text(kRow + 1, kCol + 21, 2), "a ");
  EXPECT_EQ(s[3].Text(kRow + 3, kCol + 6, 7), std::string(7, ' '));  // the list is gone
  EXPECT_EQ(text, "b");
  // The seeded answer stays and "b" is added in front of it.
  EXPECT_EQ(HistoryCount(1), 2);
  EXPECT_EQ(HistoryText(1, 0), "b");
}

// Space closes the list and the question together. The caller gets Down as the key and its own
// text, not the entry under the bar.
TEST_F(AskTest, SpaceInTheHistoryEndsTheQuestionWithDown) {
  HistoryAdd(1, "C:\\ZAMP");
  KeyScript keys({kKeyDown, ' '});
  std::string text = "mine";
  EXPECT_EQ(Ask(text, 1), kKeyDown);
  EXPECT_EQ(text, "mine");
}

TEST_F(AskTest, AnswerIsCutToTheCallersCapacity) {
  HistoryAdd(1, "C:\\A\\VERY\\LONG\\PATH");
  KeyScript keys({kKeyDown, kEnter});
  std::string text;
  KeyCode key = 0;
  // Called directly because Ask does not pass the last argument, the capacity. With 8, the chosen
  // path keeps its first 8 characters, C:\A\VER.
  AskWithHistory(text, " T ", kLabel, kColour, kFieldColour, kTitleColour, 0, 1, key, 8);
  EXPECT_EQ(text, "C:\\A\\VER");
}

}  // namespace
}  // namespace zamp::ui
