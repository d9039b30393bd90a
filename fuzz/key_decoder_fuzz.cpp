// libFuzzer target for the terminal key decoder. The input is a stream of
// terminal bytes, decoded in UTF-8 and in Latin-1 mode. What must hold:
// - the key words do not depend on how the bytes were cut into reads: fed
//   whole, byte by byte, split in two at every point (at 32 points spread
//   over inputs longer than 128 bytes) and in pieces whose lengths the input
//   chooses, the keys are the same;
// - no byte gives more than one key, and after Expire the decoder is idle
//   and reads the next typed letter as that letter;
// - every key word is well formed: a key without a character has a scan
//   code, so has an ASCII character, and a character beyond ASCII comes with
//   scan code 0;
// - with the Esc bytes taken out, the ASCII bytes are typed characters, one
//   key each, in order (Delete as Backspace), whatever else is around them;
// - through the type-ahead buffer the same keys arrive, less those that BIOS
//   function 0 never delivered (character 0 with scan code 85h and above),
//   and none of those.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/screen/bios_keyboard.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"

namespace {

using zamp::platform::KeyDecoder;
using Keys = std::vector<std::uint16_t>;

[[noreturn]] void Fail(std::string_view what) { zamp::fuzzing::Fail("key_decoder_fuzz", what); }

Keys DecodeInPieces(bool utf8, std::string_view bytes, const std::vector<std::size_t>& cuts) {
  KeyDecoder decoder(utf8);
  Keys keys;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    decoder.Feed(bytes.substr(from, cut - from), keys);
    from = cut;
  }
  decoder.Feed(bytes.substr(from), keys);
  decoder.Expire(keys);
  if (decoder.Pending()) Fail("still pending after Expire");
  return keys;
}

bool NeverDelivered(std::uint16_t word) { return (word & 0xFF) == 0 && (word >> 8) >= 0x85; }

void CheckWords(const Keys& keys, std::size_t byte_count) {
  if (keys.size() > byte_count) Fail("more keys than bytes");
  for (std::uint16_t w : keys) {
    const unsigned ch = w & 0xFF;
    const unsigned scan = w >> 8;
    if (ch == 0 && scan == 0) Fail("key word 0");
    if (ch >= 0x80 && scan != 0) Fail("character beyond ASCII with a scan code");
    if (ch != 0 && ch < 0x80 && scan == 0) Fail("ASCII character without a scan code");
  }
}

void CheckSplits(bool utf8, std::string_view bytes, const Keys& whole) {
  const std::size_t n = bytes.size();
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i < n; ++i) cuts.push_back(i);
  if (DecodeInPieces(utf8, bytes, cuts) != whole) Fail("byte-by-byte feed differs");

  const std::size_t step = n > 128 ? n / 32 : 1;
  for (std::size_t i = 1; i < n; i += step) {
    if (DecodeInPieces(utf8, bytes, {i}) != whole) Fail("split in two differs");
  }
  // Pieces of 1 to 8 bytes, each length taken from the byte where it starts.
  cuts.clear();
  for (std::size_t i = (bytes.empty() ? 0 : (bytes[0] & 7u) + 1); i < n; i += (bytes[i] & 7u) + 1) {
    cuts.push_back(i);
  }
  if (DecodeInPieces(utf8, bytes, cuts) != whole) Fail("split into pieces differs");
}

void CheckIdleAfter(bool utf8, std::string_view bytes) {
  KeyDecoder decoder(utf8);
  Keys keys;
  decoder.Feed(bytes, keys);
  decoder.Expire(keys);
  keys.clear();
  decoder.Feed("x", keys);
  if (keys != Keys{0x2D78} || decoder.Pending()) Fail("not idle after Expire");
}

// Without Esc no sequence can start: every ASCII byte is one typed key.
void CheckTypedText(bool utf8, std::string_view bytes) {
  std::string plain;
  for (char c : bytes) {
    if (c != '\x1b') plain += c;
  }
  const Keys keys = DecodeInPieces(utf8, plain, {});
  std::vector<std::uint8_t> expected, got;
  for (char c : plain) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) expected.push_back(b == 0x7F ? 0x08 : b);
  }
  for (std::uint16_t w : keys) {
    if ((w & 0xFF) < 0x80) got.push_back(static_cast<std::uint8_t>(w & 0xFF));
  }
  if (got != expected) Fail("typed ASCII characters lost, added or changed");
}

void CheckTypeAhead(std::string_view bytes, const Keys& whole) {
  zamp::platform::BreakCheck = false;  // Ctrl-C is an ordinary key here
  zamp::platform::BiosFlushKeyboard();
  zamp::platform::InjectTerminalBytes(bytes);
  Keys arrived;
  std::uint16_t w = 0;
  while (zamp::platform::BiosTryReadKey(w)) arrived.push_back(w);
  Keys expected;
  for (std::uint16_t k : whole) {
    if (!NeverDelivered(k)) expected.push_back(k);
  }
  for (std::uint16_t k : arrived) {
    if (NeverDelivered(k)) Fail("a key BIOS function 0 never delivered came out");
  }
  if (arrived != expected) Fail("type-ahead keys differ from the decoded ones");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zamp::platform::StartHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return -1;  // the type-ahead buffer holds 4096 keys
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool utf8 : {true, false}) {
    const Keys whole = DecodeInPieces(utf8, bytes, {});
    CheckWords(whole, size);
    CheckSplits(utf8, bytes, whole);
    CheckIdleAfter(utf8, bytes);
    CheckTypedText(utf8, bytes);
    if (utf8) CheckTypeAhead(bytes, whole);
  }
  return 0;
}
