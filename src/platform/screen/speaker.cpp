/*
 * Keeps at most one sounding tone and adds Delay time to it through ToneTime. Only its end turns
 * it into an event, while a bell is recorded at once and passed to the backend.
 */
#include "platform/screen/speaker.h"

#include "platform/screen/screen_internal.h"

namespace zamp::platform {
namespace {

std::uint32_t g_hz = 0;        // the sounding tone, 0 when silent
std::uint32_t g_tone_ms = 0;   // Delay time while it sounded
bool g_recording = false;
std::vector<SpeakerEvent> g_events;

}  // namespace

void detail::ToneTime(std::uint32_t ms) {
  if (g_hz) g_tone_ms += ms;
}

void SoundOn(std::uint32_t hz) {
  // Ending the old tone first records it with its own length before g_tone_ms is cleared.
  if (g_hz) SoundOff();
  g_hz = hz;
  g_tone_ms = 0;
}

void SoundOff() {
  // Recording is checked at the end of a tone, so one begun before StartSpeakerRecording is still
  // kept, with its full length.
  if (g_hz && g_recording) g_events.push_back({g_hz, g_tone_ms, false});
  g_hz = 0;
  g_tone_ms = 0;
}

void RingBell() {
  if (g_recording) g_events.push_back({0, 0, true});
  detail::Backend().Bell();
}

std::ostream& operator<<(std::ostream& out, const SpeakerEvent& event) {
  if (event.bell) return out << "bell";
  return out << event.hz << " Hz " << event.ms << " ms";
}

void StartSpeakerRecording() {
  g_recording = true;
  g_events.clear();
}

void StopSpeakerRecording() { g_recording = false; }

std::vector<SpeakerEvent> TakeSpeakerEvents() {
  std::vector<SpeakerEvent> events;
  events.swap(g_events);
  return events;
}

}  // namespace zamp::platform
