#include "platform/screen/key_decoder.h"

#include <array>

#include "platform/screen/cp437.h"

namespace zamp::platform {
namespace {

// US keyboard scan codes of the printable ASCII characters 0x20..0x7E.
constexpr std::array<std::uint8_t, 95> kAsciiScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ' '../
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,                                      // 0..9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                                        // :..@
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // A..M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // N..Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                                              // [..`
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // a..m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // n..z
    0x1A, 0x2B, 0x1B, 0x29,                                                                          // {..~
};

std::uint16_t Word(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<std::uint16_t>((scan << 8) | ch);
}

std::uint16_t AsciiKey(std::uint8_t ch) { return Word(kAsciiScan[ch - 0x20], ch); }

// A control byte as typed: Ctrl with a letter, or one of the keys that send one.
std::uint16_t ControlKey(std::uint8_t b) {
  switch (b) {
    case 0x00: return 0x0300;  // Ctrl-@
    case 0x08: return 0x0E08;  // Backspace
    case 0x09: return 0x0F09;  // Tab
    case 0x0A: return 0x1C0A;  // Ctrl-Enter
    case 0x0D: return 0x1C0D;  // Enter
    case 0x1B: return 0x011B;  // Esc
    case 0x1C: return 0x2B1C;
    case 0x1D: return 0x1B1D;
    case 0x1E: return 0x071E;
    case 0x1F: return 0x0C1F;
    case 0x7F: return 0x0E08;  // the Backspace key of most terminals
    default: return Word(kAsciiScan['a' + b - 1 - 0x20], b);  // Ctrl-A .. Ctrl-Z
  }
}

// Alt with a key sent as Esc and the key's byte.
std::uint16_t AltKey(std::uint8_t b) {
  if (b >= '1' && b <= '9') return Word(static_cast<std::uint8_t>(0x78 + b - '1'), 0);
  if (b == '0') return 0x8100;
  if (b == '-') return 0x8200;
  if (b == '=') return 0x8300;
  if (b == 0x7F || b == 0x08) return 0x0E00;
  if (b == 0x0D) return 0x1C00;
  if (b == 0x09) return 0xA500;
  if (b >= 0x20 && b < 0x7F) return Word(kAsciiScan[b - 0x20], 0);
  return ControlKey(b);  // Alt with a Ctrl key: the Ctrl key
}

// A key without a character, by modifier: plain, Shift, Ctrl, Alt.
struct ExtendedKey {
  std::uint16_t plain, shift, ctrl, alt;
};
enum Ext { kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kCentre, kF1 };
constexpr std::array<ExtendedKey, kF1 + 12> kExtended = {{
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x4C00, 0x4C00, 0x8F00, 0x4C00},  // keypad 5
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
}};

// modifier is the terminal's parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
std::uint16_t Extended(int key, int modifier) {
  const ExtendedKey& k = kExtended[static_cast<std::size_t>(key)];
  const int bits = modifier > 1 ? modifier - 1 : 0;
  if (bits & 4) return k.ctrl;
  if (bits & 10) return k.alt;
  if (bits & 1) return k.shift;
  return k.plain;
}

// Final bytes of "CSI 1;m X" and "ESC O X" that name a key.
int LetterKey(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'E': return kCentre;
    case 'P': return kF1;
    case 'Q': return kF1 + 1;
    case 'R': return kF1 + 2;
    case 'S': return kF1 + 3;
    default: return -1;
  }
}

// The numbers of "CSI n ~" (VT220, xterm, PuTTY, rxvt, Linux console).
int TildeKey(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15: return kF1 + n - 11;
    case 17: case 18: case 19: case 20: case 21: return kF1 + 5 + n - 17;
    case 23: case 24: return kF1 + 10 + n - 23;
    default: return -1;
  }
}

// "ESC O x" of the keypad in application mode: the keypad's BIOS key words.
std::uint16_t KeypadKey(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'j': return 0x372A;  // *
    case 'k': return 0x4E2B;  // +
    case 'l': return 0x332C;  // ,
    case 'm': return 0x4A2D;  // -
    case 'n': return 0x532E;  // .
    case 'o': return 0xE02F;  // /
    case 'M': return 0xE00D;  // Enter
    case 'X': return 0x0D3D;  // =
    case 'p': return 0x5230;
    case 'q': return 0x4F31;
    case 'r': return 0x5032;
    case 's': return 0x5133;
    case 't': return 0x4B34;
    case 'u': return 0x4C35;
    case 'v': return 0x4D36;
    case 'w': return 0x4737;
    case 'x': return 0x4838;
    case 'y': return 0x4939;
    default: return 0;
  }
}

}  // namespace

void KeyDecoder::Reset() {
  state_ = State::kGround;
  params_.clear();
  utf8_left_ = 0;
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<std::uint16_t>& keys) {
  for (char c : bytes) Byte(static_cast<std::uint8_t>(c), keys);
}

void KeyDecoder::Expire(std::vector<std::uint16_t>& keys) {
  switch (state_) {
    case State::kEscape:
      keys.push_back(0x011B);
      break;
    case State::kSs3:  // Esc O with nothing after it was Alt-O
      if (ss3_modifier_ == 1) keys.push_back(AltKey('O'));
      break;
    case State::kCsi:  // likewise Esc [ alone was Alt-[
      if (params_.empty()) keys.push_back(AltKey('['));
      break;
    default:
      break;
  }
  Reset();
}

void KeyDecoder::Byte(std::uint8_t b, std::vector<std::uint16_t>& keys) {
  switch (state_) {
    case State::kGround:
      Ground(b, keys);
      return;
    case State::kEscape:
      if (b == '[') {
        state_ = State::kCsi;
        params_.clear();
      } else if (b == 'O') {
        state_ = State::kSs3;
        ss3_modifier_ = 1;
      } else if (b == 0x1B) {
        keys.push_back(0x011B);  // Esc pressed twice: the first one is done
      } else if (b >= 0x80) {
        keys.push_back(0x011B);
        state_ = State::kGround;
        Ground(b, keys);
      } else {
        keys.push_back(AltKey(b));
        state_ = State::kGround;
      }
      return;
    case State::kCsi:
      if (b == '[' && params_.empty()) {
        state_ = State::kCsiBracket;
      } else if (b >= 0x20 && b <= 0x3F) {
        if (params_.size() < 32) params_.push_back(static_cast<char>(b));
      } else if (b >= 0x40 && b <= 0x7E) {
        FinishCsi(b, keys);
        Reset();
      } else {
        Reset();  // a control byte cuts the sequence; it counts on its own
        Ground(b, keys);
      }
      return;
    case State::kCsiBracket:  // Linux console: CSI [ A .. CSI [ E are F1 .. F5
      if (b >= 'A' && b <= 'E') keys.push_back(Extended(kF1 + b - 'A', 1));
      Reset();
      return;
    case State::kSs3:
      if (b >= '0' && b <= '9') {  // old form with the modifier inside: ESC O 5 D
        ss3_modifier_ = b - '0';
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        FinishSs3(b, keys);
        Reset();
      } else {
        Reset();
        Ground(b, keys);
      }
      return;
    case State::kUtf8:
      if ((b & 0xC0) != 0x80) {  // broken sequence: drop it, read b afresh
        Reset();
        Ground(b, keys);
        return;
      }
      code_point_ = (code_point_ << 6) | (b & 0x3F);
      if (--utf8_left_ == 0) {
        std::uint8_t ch = 0;
        if (UnicodeToCp437(code_point_, ch) && ch >= 0x80) keys.push_back(ch);
        Reset();
      }
      return;
  }
}

void KeyDecoder::Ground(std::uint8_t b, std::vector<std::uint16_t>& keys) {
  if (b == 0x1B) {
    state_ = State::kEscape;
  } else if (b < 0x20 || b == 0x7F) {
    keys.push_back(ControlKey(b));
  } else if (b < 0x7F) {
    keys.push_back(AsciiKey(b));
  } else if (!utf8_) {
    std::uint8_t ch = 0;  // a Latin-1 terminal
    if (UnicodeToCp437(b, ch)) keys.push_back(ch);
  } else if (b >= 0xC2 && b <= 0xF4) {
    state_ = State::kUtf8;
    utf8_left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    code_point_ = b & (b >= 0xF0 ? 0x07 : b >= 0xE0 ? 0x0F : 0x1F);
  }
  // Stray continuation bytes and invalid lead bytes are dropped.
}

void KeyDecoder::FinishCsi(std::uint8_t final_byte, std::vector<std::uint16_t>& keys) {
  // Private and intermediate forms (mouse reports, focus, replies) name no key.
  int numbers[2] = {-1, -1};
  int count = 0;  // numbers started so far, minus one
  for (char c : params_) {
    if (c >= '0' && c <= '9') {
      int& n = numbers[count < 2 ? count : 1];
      if (count < 2) n = n < 0 ? c - '0' : (n > 9999 ? n : n * 10 + (c - '0'));
    } else if (c == ';') {
      ++count;
    } else {
      return;
    }
  }
  const int first = numbers[0] < 0 ? 1 : numbers[0];
  const int modifier = numbers[1] > 0 ? numbers[1] : 1;
  if (final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@') {
    const int key = TildeKey(first);
    if (key < 0) return;
    // rxvt puts the modifier into the final byte: ^ Ctrl, $ Shift, @ Ctrl-Shift.
    int m = modifier;
    if (final_byte == '^') m = 5;
    if (final_byte == '$') m = 2;
    if (final_byte == '@') m = 6;
    keys.push_back(Extended(key, m));
    return;
  }
  if (final_byte == 'Z') {
    keys.push_back(0x0F00);  // Shift-Tab
    return;
  }
  if (final_byte >= 'a' && final_byte <= 'd' && params_.empty()) {  // rxvt Shift-arrows
    keys.push_back(Extended(LetterKey(static_cast<std::uint8_t>(final_byte - 'a' + 'A')), 2));
    return;
  }
  if (final_byte == 'u' && numbers[0] > 0) {  // "CSI code;m u": a key by its code point
    const int bits = modifier - 1;
    if (first < 0x20 || first == 0x7F) {
      keys.push_back(ControlKey(static_cast<std::uint8_t>(first)));
    } else if (first < 0x7F) {
      const auto ch = static_cast<std::uint8_t>(first);
      if (bits & 4) {
        if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') keys.push_back(ControlKey((ch | 0x20) - 'a' + 1));
      } else if (bits & 10) {
        keys.push_back(AltKey(ch));
      } else {
        keys.push_back(AsciiKey(ch));
      }
    }
    return;
  }
  const int key = LetterKey(final_byte);
  if (key >= 0) keys.push_back(Extended(key, modifier));
}

void KeyDecoder::FinishSs3(std::uint8_t final_byte, std::vector<std::uint16_t>& keys) {
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt Ctrl-arrows
    keys.push_back(Extended(LetterKey(static_cast<std::uint8_t>(final_byte - 'a' + 'A')), 5));
    return;
  }
  const int key = LetterKey(final_byte);
  if (key >= 0) {
    keys.push_back(Extended(key, ss3_modifier_));
    return;
  }
  const std::uint16_t keypad = KeypadKey(final_byte);
  if (keypad) keys.push_back(keypad);
}

}  // namespace zamp::platform
