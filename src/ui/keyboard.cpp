#include "ui/keyboard.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/screen/bios_keyboard.h"
#include "platform/run_time/ticks.h"
#include "platform/screen/video.h"
#include "ui/speaker.h"

namespace zamp::ui {

bool SoundEnabled = true;
bool ReportToggles = false;
bool ReminderBeep = false;
std::uint32_t ReminderTicks = 540;

namespace {

// BIOS keyboard flag bits (the word at 0040:0017).
constexpr std::uint16_t kFlagRightShift = 0x01;
constexpr std::uint16_t kFlagLeftShift = 0x02;
constexpr std::uint16_t kFlagScrollLock = 0x10;
constexpr std::uint16_t kFlagNumLock = 0x20;
constexpr std::uint16_t kFlagCapsLock = 0x40;

// Ticks between two reminder beeps, at least.
constexpr std::uint32_t kReminderRepeatTicks = 18;

KeySource& Source() {
  static KeySource source = GetKey;
  return source;
}

// Ticks from `from` to `to` across midnight, when the counter returns to 0.
std::uint32_t TicksSince(std::uint32_t from, std::uint32_t to) {
  return to >= from ? to - from : to + platform::kTicksPerDay - from;
}

struct ToggleStates {
  bool scroll_lock, caps_lock, num_lock, shift;
};

ToggleStates ReadToggles() {
  const std::uint16_t f = platform::BiosShiftFlags();
  return {(f & kFlagScrollLock) != 0, (f & kFlagCapsLock) != 0, (f & kFlagNumLock) != 0,
          (f & (kFlagLeftShift | kFlagRightShift)) != 0};
}

// The report for the first state that differs from `was`, or false.
bool ToggleReport(const ToggleStates& was, KeyWord& report) {
  const ToggleStates now = ReadToggles();
  const auto differs = [&](bool a, bool b, KeyWord on_code) {
    if (a == b) return false;
    report = b ? on_code : 0;
    return true;
  };
  return differs(was.scroll_lock, now.scroll_lock, kToggleScrollLockOn) ||
         differs(was.caps_lock, now.caps_lock, kToggleCapsLockOn) ||
         differs(was.num_lock, now.num_lock, kToggleNumLockOn) ||
         differs(was.shift, now.shift, kToggleShiftDown);
}

}  // namespace

KeyCode KeyCodeOf(KeyWord word) {
  const std::uint8_t ch = static_cast<std::uint8_t>(word & 0xFFu);
  const std::uint8_t scan = static_cast<std::uint8_t>(word >> 8);
  if (ch != 0) return ch;
  if (scan != 0) return static_cast<KeyCode>((128u + scan) & 0xFFu);
  return 0;
}

bool KeyWaiting() { return platform::BiosKeyWaiting(); }

bool TryGetKey(KeyWord& word) { return platform::BiosTryReadKey(word); }

namespace {

// Milliseconds until the reminder beep is next due (both conditions of the
// wait hold), at least 1; 1 also once it is due.
int MillisecondsToReminder(std::uint32_t start, std::uint32_t last_beep, std::uint32_t now) {
  const std::uint32_t after_start = ReminderTicks + 1;  // "more than ReminderTicks past the start"
  const std::uint32_t after_beep = kReminderRepeatTicks + 1;
  const std::uint32_t since_start = TicksSince(start, now);
  const std::uint32_t since_beep = TicksSince(last_beep, now);
  const std::uint32_t wait_start = since_start >= after_start ? 0 : after_start - since_start;
  const std::uint32_t wait_beep = since_beep >= after_beep ? 0 : after_beep - since_beep;
  const std::uint64_t ms = platform::MillisecondsFromTicks(std::max(wait_start, wait_beep)) + 1;
  return static_cast<int>(std::min<std::uint64_t>(ms, 24u * 3600 * 1000));
}

}  // namespace

// The wait sleeps in the platform layer until a key comes or until the
// reminder beep is due; nothing else can change while it waits (the shift and
// lock states of a terminal always read as off), so with the beep off it never
// wakes up by itself.
KeyWord WaitForKey() {
  const ToggleStates start_states = ReadToggles();
  const std::uint32_t start = platform::TickCount();
  std::uint32_t last_beep = start;
  for (;;) {
    KeyWord word = 0;
    if (TryGetKey(word)) return word;
    int wait_ms = -1;
    if (ReminderBeep) {
      const std::uint32_t now = platform::TickCount();
      if (TicksSince(last_beep, now) > kReminderRepeatTicks &&
          TicksSince(start, now) > ReminderTicks) {
        ReminderSound();
        last_beep = now;
      }
      wait_ms = MillisecondsToReminder(start, last_beep, platform::TickCount());
    }
    KeyWord report = 0;
    if (ReportToggles && ToggleReport(start_states, report)) return report;
    platform::IdleUntilKey(wait_ms);
  }
}

KeyWord WaitForKeyPlain() {
  for (;;) {
    KeyWord word = 0;
    if (TryGetKey(word)) return word;
    platform::IdleUntilKey(-1);
  }
}

KeyCode GetKey() { return KeyCodeOf(WaitForKey()); }

KeyCode PeekKeyCode() {
  if (!KeyWaiting()) return 0;
  return KeyCodeOf(platform::BiosPeekKey());
}

bool TakeKeyIf(KeyCode code) {
  if (!KeyWaiting() || KeyCodeOf(platform::BiosPeekKey()) != code) return false;
  KeyWord word = 0;
  return TryGetKey(word);
}

void FlushKeyboard() { platform::BiosFlushKeyboard(); }

void SetKeySource(KeySource source) {
  Source() = source ? std::move(source) : KeySource(GetKey);
}

KeyCode ReadKey() { return Source()(); }

void StartKeyboard() {
  std::srand(platform::TickCount());
  FlushKeyboard();
  SetKeySource(GetKey);
}

}  // namespace zamp::ui
