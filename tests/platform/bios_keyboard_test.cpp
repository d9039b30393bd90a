/*
 * Feeds keys to the keyboard layer on the headless screen, as raw terminal bytes or ready key
 * words, and checks what the BIOS-style calls return. Injected keys queue until read or flushed;
 * an idle hook can supply one during a blocking read.
 */
#include "platform/bios_keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/screen_backend.h"
#include "platform/video.h"

namespace zamp::platform {
namespace {

class BiosKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadless(); }
  // The hook and BreakCheck are globals, so a test's changes would otherwise reach the next test.
  void TearDown() override {
    SetIdleHook(nullptr);
    BreakCheck = true;
  }
};

TEST_F(BiosKeyboardTest, TypeAheadIsFirstInFirstOutAndPeekLeavesTheKey) {
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_EQ(BiosPeekKey(), 0);
  // Five bytes make three keys: a, ESC [ B as cursor down (0x5000), and a final lone ESC as Escape
  // (0x011B).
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

std::uint16_t g_next_key = 0;
void HookInjectsOnce() {
  // Zero means nothing is pending, so later idle calls inject nothing.
  if (g_next_key) InjectKey(g_next_key);
  g_next_key = 0;
}

TEST_F(BiosKeyboardTest, ReadKeyBlocksUntilTheIdleHookBringsAKey) {
  SetIdleHook(HookInjectsOnce);
  g_next_key = 0x3B00;
  EXPECT_EQ(BiosReadKey(), 0x3B00);
}

TEST_F(BiosKeyboardTest, CtrlCIsAKeyWhileBreakCheckingIsOff) {
  BreakCheck = false;
  InjectTerminalBytes("\x03");
  EXPECT_EQ(BiosReadKey(), kKeyCtrlC);
}

TEST(BiosKeyboardDeathTest, CtrlCWithBreakCheckingEndsWithExitCode255) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartHeadless();
  BreakCheck = true;
  // The injection itself ends the process; no read is needed.
  EXPECT_EXIT(InjectTerminalBytes("\x03"), ::testing::ExitedWithCode(kBreakExitCode), "");
}

TEST(BiosKeyboardDeathTest, WaitingForAKeyThatCannotComeAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartHeadless();
  // With no key queued and no hook set, the read must abort rather than hang.
  EXPECT_DEATH(BiosReadKey(), "waits for a key");
}

}  // namespace
}  // namespace zamp::platform
