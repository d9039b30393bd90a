#pragma once
// A headless screen with the ui modules started, for the widget tests, and
// scripted keys given as key codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen/bios_keyboard.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/screen_dump.h"
#include "platform/screen/speaker.h"
#include "platform/screen/video.h"
#include "ui/history.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"

namespace zamp::ui::testing {

// The BIOS key word of a key code: a character, or 128 + scan code.
inline std::uint16_t KeyWordOf(KeyCode code) {
  return code >= 128 ? static_cast<std::uint16_t>((code - 128) << 8) : code;
}

// Queues keys for the widget under test.
inline void QueueKeys(std::initializer_list<KeyCode> codes) {
  for (const KeyCode c : codes) platform::InjectKey(KeyWordOf(c));
}
inline void QueueText(std::string_view text) {
  for (const char c : text) platform::InjectKey(KeyWordOf(static_cast<KeyCode>(c)));
}

// The characters of cells (row, col) .. (row, col + count - 1) as bytes.
inline std::string CellsText(int row, int col, int count) {
  std::string s;
  for (int c = col; c < col + count; ++c) s += static_cast<char>(platform::CellChar(row, c));
  return s;
}

// The number of refused-key sounds (220 Hz tones) recorded so far; clears the recording.
inline int RefusedSounds() {
  int n = 0;
  for (const auto& e : platform::TakeSpeakerEvents()) n += (e.hz == 220) ? 1 : 0;
  return n;
}

// The screen as the user saw it at one moment.
struct Snapshot {
  std::vector<std::string> chars;  // [row - 1]: the row's code page 437 bytes
  std::vector<std::string> attrs;  // [row - 1]: the row's attribute bytes
  std::string dump;                // platform::ScreenDump()
  // The dump without its cursor line: the cells alone.
  std::string Cells() const { return dump.substr(dump.find('\n') + 1); }
  std::string Text(int row, int col, int count) const {
    return chars[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(col - 1),
                                                          static_cast<std::size_t>(count));
  }
  std::uint8_t Attr(int row, int col) const {
    return static_cast<std::uint8_t>(attrs[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)]);
  }
};

inline Snapshot TakeSnapshot() {
  Snapshot s;
  for (int r = 1; r <= platform::ScreenRows; ++r) {
    s.chars.push_back(platform::ScreenRowBytes(r));
    std::string a;
    for (int c = 1; c <= platform::ScreenColumns; ++c) a += static_cast<char>(platform::CellAttr(r, c));
    s.attrs.push_back(a);
  }
  s.dump = platform::ScreenDump();
  return s;
}

// Keys handed to the widget one at a time, each when the widget waits for
// it, with a snapshot of the screen taken just before: snapshots[i] shows
// what the user saw when pressing keys[i]. Waiting past the last key is a
// fault of the test or the widget; it stops the run instead of hanging.
class KeyScript {
 public:
  // on_wait(i), when given, runs each time the widget waits for key i,
  // before the key is given (to compare the screen with a golden file).
  explicit KeyScript(std::initializer_list<KeyCode> keys,
                     std::function<void(std::size_t)> on_wait = nullptr)
      : keys_(keys), on_wait_(std::move(on_wait)) {
    current_ = this;
    platform::SetIdleHook(&KeyScript::Hook);
  }
  ~KeyScript() {
    platform::SetIdleHook(nullptr);
    current_ = nullptr;
  }
  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;

  const std::vector<Snapshot>& snapshots() const { return snapshots_; }
  std::size_t keys_used() const { return next_; }

 private:
  static void Hook() {
    KeyScript& s = *current_;
    if (s.next_ >= s.keys_.size()) {
      std::fprintf(stderr, "widget waits for a key after the last scripted one\n");
      std::abort();
    }
    s.snapshots_.push_back(TakeSnapshot());
    if (s.on_wait_) s.on_wait_(s.next_);
    platform::InjectKey(KeyWordOf(s.keys_[s.next_++]));
  }

  static inline KeyScript* current_ = nullptr;
  std::vector<KeyCode> keys_;
  std::function<void(std::size_t)> on_wait_;
  std::size_t next_ = 0;
  std::vector<Snapshot> snapshots_;
};

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    StartScreenWriter();
    StartWindowStack();
    StartKeyboard();
    ReleaseHistory();
    InitHistory();
    platform::StartSpeakerRecording();
  }
  void TearDown() override {
    platform::StopSpeakerRecording();
    ReleaseHistory();
    EXPECT_EQ(platform::KeysQueued(), 0) << "keys left unread";
  }
};

}  // namespace zamp::ui::testing
