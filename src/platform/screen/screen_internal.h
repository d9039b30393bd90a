#pragma once
// Inside the platform layer: the backend the screen and keyboard talk to.
// Exactly one is current; platform/screen_backend.cpp chooses it.
#include <cstdint>

namespace zamp::platform::detail {

class ScreenBackend {
 public:
  virtual ~ScreenBackend() = default;
  // Brings the output device up to date with video memory.
  virtual void Flush() = 0;
  // Rows top..bottom (absolute) of the whole screen width moved by lines rows
  // (up or down) in video memory; the renderer may let the terminal scroll.
  virtual void Scrolled(int top, int bottom, int lines, bool up) = 0;
  // The wait of Delay, after the flush.
  virtual void Sleep(std::uint32_t ms) = 0;
  // One IdleSlice, after the flush.
  virtual void Idle() = 0;
  // A pass of a key wait with nothing else due for timeout_ms (-1: nothing at
  // all), after the flush: returns once a key is queued or the time is up.
  virtual void IdleUntilKey(int timeout_ms) = 0;
  // Moves terminal input into the type-ahead buffer. With wait, blocks until
  // at least one key is queued.
  virtual void PollInput(bool wait) = 0;
  // Throws away terminal input not yet decoded.
  virtual void DiscardInput() = 0;
  virtual void Bell() = 0;
  virtual int TerminalRows() const = 0;
  virtual bool Colour() const = 0;
};

ScreenBackend& Backend();

// Resets video memory, mode, window, cursor and blink for a newly chosen
// backend (called by the Start functions).
void ResetVideo();
// Resets the text device to the plain device with a fresh parser.
void ResetTextDevice();
// Empties the type-ahead buffer.
void ResetKeyboard();
// Queues a decoded key word, applying the Ctrl-C break rule.
void QueueKey(std::uint16_t word);
// Adds ms to the Delay counter and to the sounding tone's length.
void CountDelay(std::uint32_t ms);
// Adds ms to the length of the tone that is sounding (speaker.cpp).
void ToneTime(std::uint32_t ms);
void ResetDelayCount();
// Ends the program after Ctrl-C with break checking on.
[[noreturn]] void BreakExit();

}  // namespace zamp::platform::detail
