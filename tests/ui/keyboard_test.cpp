#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "headless_screen.h"
#include "platform/screen/bios_keyboard.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/speaker.h"
#include "platform/run_time/ticks.h"

namespace zamp::ui {
namespace {

using testing::HeadlessScreen;

class KeyboardTest : public HeadlessScreen {
 protected:
  void TearDown() override {
    platform::SetTickSource(nullptr);
    SetKeySource(nullptr);
    platform::BiosFlushKeyboard();
    HeadlessScreen::TearDown();
  }
};

TEST_F(KeyboardTest, KeyCodeIsTheCharacterElse128PlusTheScanCode) {
  struct Row {
    KeyWord word;
    KeyCode code;
  };
  const Row rows[] = {
      {0x1C0D, kKeyEnter}, {0x011B, kKeyEsc},  {0x0E08, kKeyBackspace}, {0x1E01, kKeyCtrlA},
      {0x5000, kKeyDown},  {0x3B00, kKeyF1},   {0x4700, kKeyHome},      {0x4800, kKeyUp},
      {0x4900, kKeyPgUp},  {0x4B00, kKeyLeft}, {0x4D00, kKeyRight},     {0x4F00, kKeyEnd},
      {0x5100, kKeyPgDn},  {0x5300, kKeyDel},  {0x48E0, 0xE0},  // E0 character stays E0
      {0x1E61, 'a'},       {0x2000, 0xA0},  // Alt-D
  };
  for (const Row& r : rows) {
    EXPECT_EQ(KeyCodeOf(r.word), r.code) << "word 0x" << std::hex << r.word;
    platform::InjectKey(r.word);
    EXPECT_EQ(GetKey(), r.code) << "word 0x" << std::hex << r.word;
  }
  // The rule wraps scan codes above 127 round 256; such words (F11 and up)
  // never come from the keyboard layer, which drops them.
  EXPECT_EQ(KeyCodeOf(0x8500), 0x05);
  EXPECT_EQ(KeyCodeOf(0), 0);
  EXPECT_EQ(static_cast<signed char>(KeyCodeOf(0x5000)), -48);
}

TEST_F(KeyboardTest, TakeKeyIfLooksOnlyAtTheFirstWaitingKey) {
  EXPECT_EQ(PeekKeyCode(), 0);
  EXPECT_FALSE(TakeKeyIf(kKeyEsc));
  platform::InjectKey(0x1E61);  // 'a' before Esc
  platform::InjectKey(0x011B);
  EXPECT_EQ(PeekKeyCode(), 'a');
  EXPECT_FALSE(TakeKeyIf(kKeyEsc));
  EXPECT_EQ(platform::KeysQueued(), 2);
  KeyWord word = 0;
  ASSERT_TRUE(TryGetKey(word));
  EXPECT_EQ(word, 0x1E61);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(TakeKeyIf(kKeyEsc));
  EXPECT_FALSE(KeyWaiting());
  EXPECT_FALSE(TryGetKey(word));
}

TEST_F(KeyboardTest, FlushEmptiesTheBuffer) {
  platform::InjectKey(0x1E61);
  platform::InjectKey(0x011B);
  FlushKeyboard();
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, ConsumersReadThroughTheReplaceableSource) {
  platform::InjectKey(0x1C0D);
  EXPECT_EQ(ReadKey(), kKeyEnter);  // GetKey by default
  static int calls = 0;
  SetKeySource([] {
    ++calls;
    return KeyCode{'z'};
  });
  platform::InjectKey(0x1C0D);
  EXPECT_EQ(ReadKey(), 'z');
  EXPECT_EQ(calls, 1);
  SetKeySource(nullptr);
  EXPECT_EQ(ReadKey(), kKeyEnter);
}

// A waiting loop on a clock that a test moves: each idle pass is 5 ticks, and
// the key arrives after a set number of passes.
std::uint32_t g_ticks = 0;
int g_idles = 0;
int g_key_after = 0;
std::uint32_t FakeTicks() { return g_ticks; }
std::vector<int> g_timeouts;  // what each idle pass of the wait may sleep
void AdvanceAndMaybeType() {
  g_timeouts.push_back(platform::LastKeyWaitTimeout());
  g_ticks += 5;
  if (++g_idles == g_key_after) platform::InjectKey(0x1C0D);
}

TEST_F(KeyboardTest, ReminderBeepsAfterTheSetWaitAndThenEverySecond) {
  g_ticks = 1000;
  g_idles = 0;
  g_key_after = 40;  // 200 ticks of waiting
  platform::SetTickSource(FakeTicks);
  platform::SetIdleHook(AdvanceAndMaybeType);
  ReminderBeep = true;
  ReminderTicks = 100;
  platform::TakeSpeakerEvents();
  g_timeouts.clear();
  EXPECT_EQ(WaitForKey(), 0x1C0D);
  // First beep when more than 100 ticks have passed (105), then whenever more
  // than 18 have passed since the last (every 20 ticks on this clock).
  const auto events = platform::TakeSpeakerEvents();
  std::vector<platform::SpeakerEvent> expected(5, platform::SpeakerEvent{660, 50, false});
  EXPECT_EQ(events, expected);
  // Each pass sleeps until the next beep is due, not a tick at a time: 101
  // ticks at the start, 96 five ticks later, 19 right after a beep.
  ASSERT_GE(g_timeouts.size(), 23u);
  EXPECT_EQ(g_timeouts[0], static_cast<int>(platform::MillisecondsFromTicks(101)) + 1);
  EXPECT_EQ(g_timeouts[1], static_cast<int>(platform::MillisecondsFromTicks(96)) + 1);
  EXPECT_EQ(g_timeouts[21], static_cast<int>(platform::MillisecondsFromTicks(19)) + 1);
  EXPECT_EQ(g_timeouts[22], static_cast<int>(platform::MillisecondsFromTicks(14)) + 1);
  ReminderBeep = false;
}

TEST_F(KeyboardTest, WaitingByDefaultNeverSounds) {
  g_ticks = 1000;
  g_idles = 0;
  g_key_after = 400;  // far past the reminder time
  platform::SetTickSource(FakeTicks);
  platform::SetIdleHook(AdvanceAndMaybeType);
  platform::TakeSpeakerEvents();
  g_timeouts.clear();
  EXPECT_EQ(WaitForKey(), 0x1C0D);
  EXPECT_TRUE(platform::TakeSpeakerEvents().empty());
  g_idles = 0;
  g_key_after = 3;
  EXPECT_EQ(WaitForKeyPlain(), 0x1C0D);
  EXPECT_EQ(g_idles, 3);
  // Nothing is due: every pass may sleep until a key comes.
  EXPECT_EQ(g_timeouts, std::vector<int>(403, -1));
}

TEST_F(KeyboardTest, StartUpEmptiesTheBufferAndRestoresGetKey) {
  SetKeySource([] { return KeyCode{'z'}; });
  platform::InjectKey(0x1E61);
  StartKeyboard();
  EXPECT_FALSE(KeyWaiting());
  platform::InjectKey(0x1C0D);
  EXPECT_EQ(ReadKey(), kKeyEnter);
}

}  // namespace
}  // namespace zamp::ui
