#pragma once
// The PC speaker on a terminal.
//
// A terminal has no speaker: tones are silent, but every wait around them
// happens as on the PC (the callers time them with Delay). The program's error
// and refused-key sounds ring the terminal bell once through RingBell.
// Tests record every tone with its frequency and length, and every bell.
#include <cstdint>
#include <ostream>
#include <vector>

namespace zamp::platform {

// Starts a tone of hz (the timer channel 2 divisor 1193181 / hz on the PC).
// A tone that is already sounding is ended first. hz of 0 is silence.
void SoundOn(std::uint32_t hz);
// Ends the tone. Its length is the time spent in Delay while it sounded.
void SoundOff();
// One terminal bell (BEL), sent with the next flush.
void RingBell();

// What the recorder keeps: a tone (hz > 0, ms its length) or a bell (hz 0, ms 0).
struct SpeakerEvent {
  std::uint32_t hz = 0;
  std::uint32_t ms = 0;
  bool bell = false;
  friend bool operator==(const SpeakerEvent&, const SpeakerEvent&) = default;
};
std::ostream& operator<<(std::ostream& out, const SpeakerEvent& event);

// Starts recording (clearing what was recorded); recording stays on until
// StopSpeakerRecording. TakeSpeakerEvents returns and clears the events so far.
void StartSpeakerRecording();
void StopSpeakerRecording();
std::vector<SpeakerEvent> TakeSpeakerEvents();

}  // namespace zamp::platform
