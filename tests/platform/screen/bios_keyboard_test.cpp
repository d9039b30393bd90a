/*
 * Tests the BIOS-style keyboard buffer without a real terminal. Keys enter as finished key words
 * or as terminal bytes that are first decoded into such words, and leave through the peek, try and
 * blocking reads in the order they came. The tests also cover keys that must be dropped, Ctrl-C
 * with break checking on and off, and a wait that nothing can end.
 */
#include "platform/screen/bios_keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"

namespace zamp::platform {
namespace {

class BiosKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadless(); }
  void TearDown() override {
    // The hook and BreakCheck outlive a test, so both are put back for the next one.
    SetIdleHook(nullptr);
    BreakCheck = true;
  }
};

TEST_F(BiosKeyboardTest, TypeAheadIsFirstInFirstOutAndPeekLeavesTheKey) {
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_EQ(BiosPeekKey(), 0);
  // Three keys in one string: the letter a, the sequence for cursor down and a lone Esc. The high
  // byte of a key word is the scan code and the low byte the character, so "a" (61h) reads as
  // 1E61h.
  InjectTerminalBytes("a\x1b[B\x1b");
  EXPECT_EQ(KeysQueued(), 3);
  EXPECT_EQ(BiosPeekKey(), 0x1E61);
  EXPECT_EQ(BiosPeekKey(), 0x1E61);
  std::uint16_t word = 0;
  ASSERT_TRUE(BiosTryReadKey(word));
  EXPECT_EQ(word, 0x1E61);
  EXPECT_EQ(BiosReadKey(), 0x5000);
  EXPECT_EQ(BiosReadKey(), 0x011B);
  EXPECT_FALSE(BiosTryReadKey(word));
  EXPECT_EQ(BiosShiftFlags(), 0);
}

TEST_F(BiosKeyboardTest, FlushEmptiesTheBuffer) {
  const std::uint16_t keys[] = {0x1C0D, 0x011B};
  InjectKeys(keys);
  BiosFlushKeyboard();
  EXPECT_FALSE(BiosKeyWaiting());
}

// Clears the key after handing it over, so repeated idle calls bring it only once.
std::uint16_t g_next_key = 0;
void HookInjectsOnce() {
  if (g_next_key) InjectKey(g_next_key);
  g_next_key = 0;
}

TEST_F(BiosKeyboardTest, ReadKeyBlocksUntilTheIdleHookBringsAKey) {
  SetIdleHook(HookInjectsOnce);
  g_next_key = 0x3B00;
  EXPECT_EQ(BiosReadKey(), 0x3B00);
}

// Keys that BIOS function 0 never delivered would wrap round 256 into other
// key codes (Ctrl-Up 8Dh to Enter, Alt-Left 9Bh to Esc, Alt-PgUp 99h to
// Ctrl-Y, F12 86h to Ctrl-F): they never reach the buffer.
TEST_F(BiosKeyboardTest, KeysFunctionZeroNeverDeliveredAreDropped) {
  // The character byte is zero in these words, which marks them as function keys.
  for (unsigned scan = 0x85; scan <= 0xFF; ++scan) {
    InjectKey(static_cast<std::uint16_t>(scan << 8));
    EXPECT_EQ(KeysQueued(), 0) << "scan code " << std::hex << scan;
    BiosFlushKeyboard();
  }
  // Function 0 keys just below, and keys with a character, stay.
  const std::uint16_t kept[] = {0x8400, 0x8300, 0x8100, 0x7300, 0xE00D, 0x4E2B};
  InjectKeys(kept);
  for (std::uint16_t word : kept) EXPECT_EQ(BiosReadKey(), word);

  struct Typed {
    const char* what;
    const char* bytes;
  };
  const Typed typed[] = {
      {"F11", "\x1b[23~"},          {"F12", "\x1b[24~"},          {"Shift-F11", "\x1b[23;2~"},
      {"Ctrl-F12", "\x1b[24;5~"},   {"Ctrl-Up", "\x1b[1;5A"},     {"Ctrl-Down", "\x1b[1;5B"},
      {"Ctrl-Ins", "\x1b[2;5~"},    {"Ctrl-Del", "\x1b[3;5~"},    {"Shift-F12", "\x1b[24;2~"},
      {"Alt-Left", "\x1b[1;3D"},    {"Alt-Right", "\x1b[1;3C"},   {"Alt-Up", "\x1b[1;3A"},
      {"Alt-Down", "\x1b[1;3B"},    {"Alt-Home", "\x1b[1;3H"},    {"Alt-End", "\x1b[1;3F"},
      {"Alt-PgUp", "\x1b[5;3~"},    {"Alt-PgDn", "\x1b[6;3~"},    {"Alt-Del", "\x1b[3;3~"},
      {"Alt-Ins", "\x1b[2;3~"},     {"Alt-Tab", "\x1b\t"},        {"rxvt Ctrl-Up", "\x1bOa"},
  };
  for (const Typed& t : typed) {
    // The "x" behind each sequence must be the only key queued. This shows that the whole sequence
    // was consumed and that none of its bytes turned up as typed characters.
    InjectTerminalBytes(std::string(t.bytes) + "x");
    EXPECT_EQ(KeysQueued(), 1) << t.what;
    EXPECT_EQ(BiosReadKey(), 0x2D78) << t.what;
    BiosFlushKeyboard();
  }
}

TEST_F(BiosKeyboardTest, CtrlCIsAKeyWhileBreakCheckingIsOff) {
  BreakCheck = false;
  InjectTerminalBytes("\x03");
  EXPECT_EQ(BiosReadKey(), kKeyCtrlC);
}

TEST(BiosKeyboardDeathTest, CtrlCWithBreakCheckingEndsWithExitCode255) {
  // This style starts the child as a fresh run of the test program instead of a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartHeadless();
  BreakCheck = true;
  EXPECT_EXIT(InjectTerminalBytes("\x03"), ::testing::ExitedWithCode(kBreakExitCode), "");
}

// Headless, with an empty buffer and no idle hook, no key can arrive; the read must abort with a
// message instead of hanging.
TEST(BiosKeyboardDeathTest, WaitingForAKeyThatCannotComeAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartHeadless();
  EXPECT_DEATH(BiosReadKey(), "waits for a key");
}

}  // namespace
}  // namespace zamp::platform
