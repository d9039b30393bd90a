/*
 * Sounds the interface's signals by turning a platform tone on, waiting and turning it off. ToneOn
 * drops frequencies below 19 Hz and WaitUnits scales waits by LoopsPerUnit; RefusedKeySound calls
 * the platform directly and uses neither.
 */
#include "ui/speaker.h"

#include "platform/screen/speaker.h"
#include "platform/screen/video.h"
#include "ui/keyboard.h"

namespace zamp::ui {

std::uint32_t LoopsPerUnit = 1;

namespace {

constexpr std::uint32_t kLowestTone = 19;  // Hz; lower frequencies give no tone

}  // namespace

void CalibrateDelay() { LoopsPerUnit = 1; }

void WaitUnits(std::uint32_t n) { platform::Delay(n * LoopsPerUnit); }

void ToneOn(std::uint32_t hz) {
  if (hz >= kLowestTone) platform::SoundOn(hz);
}

void ToneOff() { platform::SoundOff(); }

void Beep(std::uint32_t hz, std::uint32_t units) {
  ToneOn(hz);
  WaitUnits(units);
  ToneOff();
}

void ClickSound() { Beep(800, 75); }

void ReminderSound() { Beep(660, 50); }

void ErrorSound() {
  if (!SoundEnabled) return;
  platform::RingBell();
  ToneOn(150);
  WaitUnits(100);
  // The second tone follows the first without silence between them, so one ToneOff at the end is
  // enough.
  ToneOn(400);
  WaitUnits(100);
  ToneOff();
}

void RisingChirp() {
  for (std::uint32_t i = 1; i <= 150; ++i) ToneOn(1000 + i);
  ToneOff();
}

void RefusedKeySound() {
  platform::RingBell();
  platform::SoundOn(220);
  platform::Delay(200);
  platform::SoundOff();
}

}  // namespace zamp::ui
