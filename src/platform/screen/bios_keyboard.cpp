#include "platform/screen/bios_keyboard.h"

#include <deque>
#include <vector>

#include "platform/screen/key_decoder.h"
#include "platform/screen/screen_internal.h"
#include "platform/screen/video.h"

namespace zamp::platform {

bool CtrlZSuspends = true;

namespace {

// Keys beyond this many are dropped, as the BIOS drops keys into a full
// buffer; far more than anyone types ahead, enough for a pasted path.
constexpr std::size_t kTypeAheadMax = 4096;

std::deque<std::uint16_t> g_queue;

// BIOS function 0 never hands over the keys that only the enhanced keyboard
// has: a character of 0 with a scan code of 85h or more (F11, F12, Ctrl with
// Up, Down, Ins, Del, Alt with the cursor keys, Alt-Tab). The key codes of the
// program are 128 + scan code in one byte, so such a key would wrap round to
// another key's code (Ctrl-Up to Enter, Alt-Left to Esc): it is dropped.
bool NeverDelivered(std::uint16_t word) { return (word & 0xFFu) == 0 && (word >> 8) >= 0x85; }

}  // namespace

void detail::ResetKeyboard() { g_queue.clear(); }

void detail::QueueKey(std::uint16_t word) {
  if (word == kKeyCtrlC && BreakCheck) BreakExit();
  if (NeverDelivered(word)) return;
  if (g_queue.size() < kTypeAheadMax) g_queue.push_back(word);
}

bool BiosKeyWaiting() {
  if (g_queue.empty()) detail::Backend().PollInput(false);
  return !g_queue.empty();
}

std::uint16_t BiosPeekKey() { return BiosKeyWaiting() ? g_queue.front() : 0; }

std::uint16_t BiosReadKey() {
  while (g_queue.empty()) detail::Backend().PollInput(true);
  const std::uint16_t word = g_queue.front();
  g_queue.pop_front();
  return word;
}

bool BiosTryReadKey(std::uint16_t& word) {
  if (!BiosKeyWaiting()) return false;
  word = g_queue.front();
  g_queue.pop_front();
  return true;
}

void BiosFlushKeyboard() {
  detail::Backend().DiscardInput();
  g_queue.clear();
}

std::uint16_t BiosShiftFlags() { return 0; }

void InjectKeys(std::span<const std::uint16_t> words) {
  for (std::uint16_t w : words) detail::QueueKey(w);
}

void InjectKey(std::uint16_t word) { detail::QueueKey(word); }

void InjectTerminalBytes(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<std::uint16_t> keys;
  decoder.Feed(bytes, keys);
  decoder.Expire(keys);
  InjectKeys(keys);
}

int KeysQueued() { return static_cast<int>(g_queue.size()); }

}  // namespace zamp::platform
