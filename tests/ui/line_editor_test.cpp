/*
 * Drives EditLine with key presses queued in advance, then compares the edited text, the key that
 * ended the editing, the refusal sounds and the cells drawn. EditLine changes the caller's string
 * in place and reads keys until one of the terminators arrives, so a test queues its whole script
 * first and puts a terminator last. The large table covers the editing keys, character classes,
 * pictures and capacity, while the later tests look at the screen and the cursor. ClassAccepts is
 * also called directly, without a screen, to check how it converts characters.
 */
#include "ui/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget_fixture.h"

namespace zamp::ui {
namespace {

using testing::CellsText;
using testing::QueueKeys;
using testing::RefusedSounds;
using testing::WidgetTest;

// Equals the code that the Enter key word 0x1C0D gives, since a key with a character is coded as
// that character.
constexpr KeyCode kEnter = 13;

// Characters 32 to 255. Cursor keys fall in this range too: Right is 128 + 0x4D = 205. The table
// therefore also shows that an editing key moves the cursor although its code is in the allowed
// set.
util::CharSet Printables() {
  util::CharSet set;
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
  // end.
  for (int c = 32; c <= 255; ++c) set.set(static_cast<std::size_t>(c));
  return set;
}

// The smallest terminator set used here; a test that needs another ending key adds it to a copy.
util::CharSet Enter() {
  util::CharSet set;
  set.set(kEnter);
  return set;
}

// One row of the editing table. The two last members have defaults, so a row names them only when
// it expects refusals or a tighter capacity: "abc", 1, 3 means result "abc", one refusal, capacity
// 3.
struct EditCase {
  const char* name;
  std::string text;
  std::string picture;
  int char_class;
  std::vector<KeyCode> keys;  // the last one ends the editing
  std::string result;
  int refused = 0;
  // Greatest length typing may give the text. With capacity 3, a fourth key at the end is refused,
  // but an insertion in front of "abc" is taken and pushes out the c.
  std::size_t capacity = util::kMaxText;
};

class EditLineTest : public WidgetTest {};

// Two rules explain many rows. A character as the very first key replaces the old value, while an
// editing key first keeps it and makes later characters insert. An insertion into a full field
// cuts the end: "ABCDE" with Right and x becomes AxBCDE, then AxBCD. With an empty picture, "ABC"
// sets the width to 3, so Right, x, y gives AxB and then Axy.
TEST_F(EditLineTest, KeysOfTheEditingTable) {
  const EditCase cases[] = {
      {"first key replaces", "OLD", "#####", 0, {'a', 'b', kEnter}, "ab"},
      {"cursor key first keeps, then inserts", "OLD", "#####", 0, {kKeyRight, 'x', kEnter}, "OxLD"},
      {"Home first, then insert in front", "OLD", "#####", 0, {kKeyHome, 'x', kEnter}, "xOLD"},
      {"Enter alone keeps the value", "OLD", "#####", 0, {kEnter}, "OLD"},
      {"full field drops its last character", "ABCDE", "#####", 0, {kKeyRight, 'x', kEnter}, "AxBCD"},
      {"End then Backspace", "OLD", "#####", 0, {kKeyEnd, kKeyBackspace, kEnter}, "OL"},
      {"Ctrl+F then Left then insert", "OLD", "#####", 0, {kKeyCtrlF, kKeyLeft, 'x', kEnter}, "OLxD"},
      {"Ctrl+S like Left", "OLD", "#####", 0, {kKeyEnd, kKeyCtrlS, kKeyCtrlS, 'x', kEnter}, "OxLD"},
      {"Ctrl+D like Right", "OLD", "#####", 0, {kKeyCtrlD, kKeyCtrlD, 'x', kEnter}, "OLxD"},
      {"Ctrl+A like Home", "OLD", "#####", 0, {kKeyEnd, kKeyCtrlA, 'x', kEnter}, "xOLD"},
      {"Del at the cursor", "OLD", "#####", 0, {kKeyRight, kKeyDel, kEnter}, "OD"},
      {"Ctrl+G like Del", "OLD", "#####", 0, {kKeyCtrlG, kEnter}, "LD"},
      {"Backspace at the start does nothing", "OLD", "#####", 0, {kKeyBackspace, kEnter}, "OLD"},
      {"Ctrl+Y empties, later keys insert", "OLD", "#####", 0, {kKeyRight, kKeyCtrlY, 'q', 'r', kEnter}, "qr"},
      {"Ctrl+R restores the value at entry", "OLD", "#####", 0, {'x', 'y', kKeyCtrlR, kEnter}, "OLD"},
      {"after Ctrl+R the next key replaces again", "OLD", "#####", 0,
       {kKeyRight, 'x', kKeyCtrlR, 'z', kEnter}, "z"},
      {"cursor past the last slot refuses", "", "###", 0, {'a', 'b', 'c', 'd', kEnter}, "abc", 1},
      {"Right stops at the text's end", "AB", "#####", 0, {kKeyRight, kKeyRight, kKeyRight, 'x', kEnter}, "ABx"},
      {"class 1 takes blank and letters", "", "#####", 1, {'a', ' ', '1', 'Z', kEnter}, "a Z", 1},
      {"class 2 upper-cases", "", "#####", 2, {'a', 0x82, 'z', kEnter}, "A\x90Z"},
      {"class 3 lower-cases A-Z only", "", "#####", 3, {'A', 0x90, kEnter}, "a\x90"},
      {"class 4 integers", "", "#####", 4, {'-', '1', '.', 'a', kEnter}, "-1", 2},
      {"class 5 decimals", "", "#####", 5, {'-', '1', '.', '/', kEnter}, "-1.", 1},
      {"class 6 dates", "", "########", 6, {'1', '/', '2', '-', ':', kEnter}, "1/2-", 1},
      {"class 7 times", "", "########", 7, {'1', ':', 'p', 'M', 'x', 'A', kEnter}, "1:pMA", 1},
      {"class 8 takes anything", "", "###", 8, {'!', 0xE0, kEnter}, "!\xE0"},
      {"a non-printable key does nothing", "OLD", "#####", 0, {0xF0, 'x', kEnter}, "xOLD"},
      {"picture literals are skipped", "", "##-##", 0, {'1', '2', '3', '4', kEnter}, "1234"},
      {"empty picture: as long as the text", "ABC", "", 0, {kKeyRight, 'x', 'y', kEnter}, "Axy"},
      {"end mode: cursor behind the text", "AB", "~#####", 0, {kKeyLeft, 'x', kEnter}, "AxB"},
      {"capacity: no character past it", "", "#####", 0, {'a', 'b', 'c', 'd', kEnter}, "abc", 1, 3},
      {"capacity: a full text drops its last", "abc", "#####", 0, {kKeyHome, 'x', kEnter}, "xab", 0, 3},
      {"a longer value is kept whole", "ABCDEFGHIJ", "#####", 0, {kEnter}, "ABCDEFGHIJ"},
      {"a longer value can be edited", "ABCDEFGHIJ", "#####", 0, {kKeyRight, kKeyDel, kEnter}, "ACDEFGHIJ"},
  };
  for (const EditCase& c : cases) {
    // InjectKey takes key words of character and scan code, so the key codes in the table have to
    // be turned back into words first.
    for (const KeyCode k : c.keys) platform::InjectKey(testing::KeyWordOf(k));
    // A copy, because EditLine edits in place and the row is const.
    std::string text = c.text;
    KeyCode key = 0;
    EditLine(text, 5, 10, Printables(), Enter(), 0x1F, c.picture, c.char_class, key, c.capacity);
    EXPECT_EQ(text, c.result) << c.name;
    EXPECT_EQ(key, kEnter) << c.name;
    // Expected counts belong to one row: the row after a refusal expects 0 again, so the count
    // must not run on from case to case.
    EXPECT_EQ(RefusedSounds(), c.refused) << c.name;
    // An empty queue shows that the terminator was reached and that editing did not stop earlier
    // at some other key.
    EXPECT_EQ(platform::KeysQueued(), 0) << c.name;
    // After a failed row, left-over keys would otherwise be typed into the next one and make it
    // fail as well.
    platform::BiosFlushKeyboard();
  }
}

// The character class is 0 and the picture has room for four, so the letter can be turned down
// only by the allowed set. It costs one sound and the digits around it still join up.
TEST_F(EditLineTest, KeysOutsideAllowedAreRefused) {
  util::CharSet digits;
  for (char c = '0'; c <= '9'; ++c) digits.set(static_cast<unsigned char>(c));
  QueueKeys({'1', 'a', '2', kEnter});
  std::string text;
  KeyCode key = 0;
  EditLine(text, 5, 10, digits, Enter(), 0x1F, "####", 0, key);
  EXPECT_EQ(text, "12");
  EXPECT_EQ(RefusedSounds(), 1);
}

// Only the capital Q is a terminator, while the key typed is a small q, which is also an allowed
// character. If it were compared before class 2 raises it, editing would go on and the text would
// become "ABQ".
TEST_F(EditLineTest, TerminatorIsComparedAndReturnedInUpperCase) {
  util::CharSet terminators = Enter();
  terminators.set('Q');
  QueueKeys({'a', 'b', 'q'});
  std::string text;
  KeyCode key = 0;
  EditLine(text, 5, 10, Printables(), terminators, 0x1F, "#####", 2, key);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(key, 'Q');
}

// The dash of the picture is shown but is not part of the text: "123" appears as "12-3", followed
// by one empty slot.
TEST_F(EditLineTest, FieldShowsThePictureAndTheCursorFollows) {
  QueueKeys({'1', '2', '3'});
  // Queued behind the three digits, as a second call adds to the keys already waiting.
  QueueKeys({kEnter});
  std::string text;
  KeyCode key = 0;
  const std::uint8_t before = platform::TextColour;
  EditLine(text, 5, 10, Printables(), Enter(), 0x1F, "##-##", 0, key);
  EXPECT_EQ(CellsText(5, 10, 6), "12-3  ");
  // The field's colour covers all five columns, 10 to 14, including the dash and the slot not yet
  // filled.
  for (int c = 10; c < 15; ++c) EXPECT_EQ(platform::CellAttr(5, c), 0x1F) << "column " << c;
  EXPECT_EQ(platform::CellAttr(5, 15), 0x07);  // nothing past the field
  // GetCursor gives the row in the high byte and the column in the low byte, both counted from 0.
  std::uint16_t position = 0, shape = 0;
  platform::GetCursor(position, shape);
  EXPECT_EQ(position, ((5 - 1) << 8) | (14 - 1));  // on the slot after "3"
  EXPECT_EQ(platform::TextColour, before);
}

// Ten characters in five slots: the cursor starts on the first one, so the field shows the
// beginning, and column 15 behind it stays blank.
TEST_F(EditLineTest, LongValueIsShownFromItsStart) {
  QueueKeys({kEnter});
  std::string text = "ABCDEFGHIJ";
  KeyCode key = 0;
  EditLine(text, 5, 10, Printables(), Enter(), 0x1F, "#####", 0, key);
  EXPECT_EQ(CellsText(5, 10, 6), "ABCDE ");
}

TEST_F(EditLineTest, FieldNarrowerThanThePictureScrolls) {
  // In a window whose right edge is column 12 the field is 10 columns wide
  // (the edge counted from 0, minus 1) while the picture has 20 slots.
  platform::SetWindow(1, 1, 12, 25);
  // End puts the cursor behind the 15 characters, on position 16, which forces a ten-column field
  // to scroll.
  QueueKeys({kKeyEnd, kEnter});
  std::string text = "ABCDEFGHIJKLMNO";
  KeyCode key = 0;
  EditLine(text, 5, 2, Printables(), Enter(), 0x1F, std::string(20, '#'), 0, key);
  // cur 16: the field shows from position 16 + 1 - 10 = 7.
  EXPECT_EQ(CellsText(5, 2, 11), "GHIJKLMNO  ");
  // The field covers columns 2 to 11. Column 12 must keep the screen's attribute, or the field
  // would have run over the window's edge.
  EXPECT_EQ(platform::CellAttr(5, 12), 0x07);
  std::uint16_t position = 0, shape = 0;
  platform::GetCursor(position, shape);
  EXPECT_EQ(position & 0xFF, 11 - 1);  // the field's last column
}

// ClassAccepts may change the character it is given. Class 2 raises 0x81 to 0x9A and 0x85 to a
// plain A; class 3 lowers Q but leaves 0x9A, since it converts only A to Z. A refused character,
// such as @ in class 1, comes back unchanged, and class 9 takes even 0x01.
TEST(ClassAcceptsTest, UpperCasingUsesTheCodePageTable) {
  struct Row {
    int char_class;
    std::uint8_t in;
    bool accepted;
    std::uint8_t out;
  };
  const Row rows[] = {
      {2, 0x81, true, 0x9A}, {2, 0x85, true, 'A'}, {3, 'Q', true, 'q'}, {3, 0x9A, true, 0x9A},
      {1, '@', false, '@'},  {1, 0xE0, true, 0xE0}, {9, 0x01, true, 0x01},
  };
  for (const Row& r : rows) {
    // A separate variable, because the call writes the converted character back into its argument.
    std::uint8_t ch = r.in;
    EXPECT_EQ(ClassAccepts(r.char_class, ch), r.accepted) << "class " << r.char_class << " char " << int(r.in);
    EXPECT_EQ(ch, r.out) << "class " << r.char_class << " char " << int(r.in);
  }
}

}  // namespace
}  // namespace zamp::ui
