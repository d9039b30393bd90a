#pragma once
// The speaker sounds of the user interface, and the delay unit they are
// timed in.
//
// A terminal has no speaker (platform/speaker.h): tones are silent but keep
// their timing, and the error and refused-key sounds ring the terminal bell
// once. Every tone is recorded by the platform's speaker recorder in tests.
#include <cstdint>

namespace zamp::ui {

// The delay unit is one millisecond. On the PC it was a calibrated busy loop
// of LoopsPerUnit iterations; here a unit is a sleep of one millisecond on the
// host's clock, which needs no calibration, so LoopsPerUnit is 1.
extern std::uint32_t LoopsPerUnit;
// Start-up of the periphery, right after the screen component.
void CalibrateDelay();

// Waits n delay units.
void WaitUnits(std::uint32_t n);
// A tone of hz (none for hz of 18 or less); ToneOff silences it.
void ToneOn(std::uint32_t hz);
void ToneOff();
// A tone of hz for units delay units, then silence. The wait happens even
// without a tone (hz of 18 or less).
void Beep(std::uint32_t hz, std::uint32_t units);

// 800 Hz for 75 units: the viewer's click.
void ClickSound();
// 660 Hz for 50 units: the reminder of a key wait.
void ReminderSound();
// 150 Hz then 400 Hz, 100 units each, and the bell; only while SoundEnabled
// (ui/keyboard.h), else nothing.
void ErrorSound();
// 1001 Hz rising to 1150 Hz in 150 tones without a wait between them.
void RisingChirp();
// 220 Hz for 200 ms and the bell: a refused key.
void RefusedKeySound();

}  // namespace zamp::ui
