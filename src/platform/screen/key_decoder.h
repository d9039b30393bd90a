#pragma once
// Terminal input bytes to BIOS key words.
//
// Table-driven: the CSI, SS3 and Linux-console forms of xterm, tmux/screen,
// PuTTY and the Linux console, with the modifier parameter of "CSI 1;m X" and
// "CSI n;m ~" (m - 1: bit 0 Shift, bit 1 Alt, bit 2 Ctrl, bit 3 Meta as Alt),
// Esc followed by a key as Alt with that key, UTF-8 characters to their code
// page 437 bytes. A started sequence never turns into typed characters: a
// sequence that is not known or is cut short is dropped whole.
//
// The decoder does not read the clock. While Pending(), the caller waits up to
// PendingTimeoutMs() for more bytes and calls Expire() when none came: a lone
// Esc becomes the Esc key, a cut sequence is dropped.
#include <cstdint>
#include <string_view>
#include <vector>

namespace zamp::platform {

inline constexpr int kLoneEscMs = 15;        // wait after Esc for the rest of a sequence
inline constexpr int kCutSequenceMs = 100;   // wait inside a started sequence

class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Decodes bytes; every complete key is appended to keys.
  void Feed(std::string_view bytes, std::vector<std::uint16_t>& keys);
  bool Pending() const { return state_ != State::kGround; }
  int PendingTimeoutMs() const { return state_ == State::kEscape ? kLoneEscMs : kCutSequenceMs; }
  // No more bytes came: finishes what is pending (see above).
  void Expire(std::vector<std::uint16_t>& keys);
  void Reset();

 private:
  enum class State { kGround, kEscape, kCsi, kCsiBracket, kSs3, kUtf8 };
  void Byte(std::uint8_t b, std::vector<std::uint16_t>& keys);
  void Ground(std::uint8_t b, std::vector<std::uint16_t>& keys);
  void FinishCsi(std::uint8_t final_byte, std::vector<std::uint16_t>& keys);
  void FinishSs3(std::uint8_t final_byte, std::vector<std::uint16_t>& keys);

  bool utf8_;
  State state_ = State::kGround;
  std::vector<char> params_;  // parameter and intermediate bytes of a CSI sequence
  int ss3_modifier_ = 1;
  char32_t code_point_ = 0;
  int utf8_left_ = 0;
};

}  // namespace zamp::platform
