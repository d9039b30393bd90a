/*
 * Checks that raw terminal bytes come out of KeyDecoder as 16-bit key words. One table of byte
 * strings and expected words drives two tests: the first feeds each string whole, the second feeds
 * it in two pieces at each possible cut. Feed adds finished keys to the caller's vector and holds
 * back an unfinished sequence until more bytes come or Expire ends the wait. The last two tests
 * watch that wait directly and the decoder's non-UTF-8 mode.
 */
#include "platform/screen/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/screen/screen_test_util.h"

namespace zamp::platform {
namespace {

// Turns key words into text so that a failed comparison prints readable hex. Each word takes five
// characters with its blank, so the result ends in a blank: 0x7400 gives "7400 ", and expected
// literals must carry that blank too.
std::string Words(const std::vector<std::uint16_t>& keys) {
  std::string out;
  for (std::uint16_t k : keys) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X ", k);
    out += buffer;
  }
  return out;
}

// Decodes one complete input with a fresh decoder. Expire stands for the timeout after the last
// byte; without it a lone Esc, which Feed keeps pending, would never reach the result.
std::vector<std::uint16_t> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<std::uint16_t> keys;
  decoder.Feed(bytes, keys);
  decoder.Expire(keys);
  return keys;
}

struct Case {
  const char* what;
  std::string bytes;
  // High byte scan code, low byte character: Enter is 0x1C with 0x0D. Keys without a character
  // have a zero low byte, as Up does in 0x4800. An empty list means the input must produce no key.
  std::vector<std::uint16_t> keys;
};

// Every key the program reacts to, in the forms of xterm, tmux/screen, PuTTY,
// rxvt and the Linux console.
const std::vector<Case>& Cases() {
  // Some literals are split, as in "\x1b" "d", because a hex escape takes in every hex digit that
  // follows: unsplit, the d would become part of the escape. Before X or [ no split is needed. A
  // case containing a NUL byte would need an explicit length, since a string built from a literal
  // stops at the first NUL.
  static const std::vector<Case> cases = {
      {"Enter", "\r", {0x1C0D}},
      {"Esc alone", "\x1b", {0x011B}},
      {"Esc twice", "\x1b\x1b", {0x011B, 0x011B}},
      {"Backspace as DEL", "\x7f", {0x0E08}},
      {"Backspace as BS", "\x08", {0x0E08}},
      {"Tab", "\t", {0x0F09}},
      {"Shift-Tab", "\x1b[Z", {0x0F00}},
      {"Ctrl-A D F G", "\x01\x04\x06\x07", {0x1E01, 0x2004, 0x2106, 0x2207}},
      {"Ctrl-R S Y", "\x12\x13\x19", {0x1312, 0x1F13, 0x1519}},
      {"Ctrl-C", "\x03", {0x2E03}},
      {"letters and digits", "aZ0+", {0x1E61, 0x2C5A, 0x0B30, 0x0D2B}},
      {"minus and blank", "- ", {0x0C2D, 0x3920}},
      {"Up Down Right Left CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"Up Down Right Left SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"Home End CSI H F", "\x1b[H\x1b[F", {0x4700, 0x4F00}},
      {"Home End SS3", "\x1bOH\x1bOF", {0x4700, 0x4F00}},
      {"Home End VT220", "\x1b[1~\x1b[4~", {0x4700, 0x4F00}},
      {"Home End rxvt", "\x1b[7~\x1b[8~", {0x4700, 0x4F00}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
      {"F1-F5 PuTTY", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
      {"F1-F5 Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
      {"F11 F12", "\x1b[23~\x1b[24~", {0x8500, 0x8600}},
      {"Ctrl-Left Ctrl-Right xterm", "\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},
      {"Ctrl-Left Ctrl-Right rxvt", "\x1bOd\x1bOc", {0x7300, 0x7400}},
      {"Ctrl-Left old SS3 form", "\x1bO5D", {0x7300}},
      {"Shift-Left is Left", "\x1b[1;2D", {0x4B00}},
      {"Alt-Up", "\x1b[1;3A", {0x9800}},
      {"Ctrl-PgDn", "\x1b[6;5~", {0x7600}},
      {"Ctrl-PgUp rxvt", "\x1b[5^", {0x8400}},
      {"Shift-F1 Ctrl-F1 Alt-F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {0x5400, 0x5E00, 0x6800}},
      {"Ctrl-F5", "\x1b[15;5~", {0x6200}},
      {"Alt-D and Alt-x", "\x1b" "d\x1bX", {0x2000, 0x2D00}},
      {"Alt-1 Alt-0", "\x1b" "1\x1b" "0", {0x7800, 0x8100}},
      {"Alt-O alone", "\x1bO", {0x1800}},
      {"Alt-[ alone", "\x1b[", {0x1A00}},
      {"keypad + - Enter", "\x1bOk\x1bOm\x1bOM", {0x4E2B, 0x4A2D, 0xE00D}},
      {"keypad digits", "\x1bOp\x1bOy", {0x5230, 0x4939}},
      {"UTF-8 box and accent", "\xe2\x95\x94\xc3\xa9", {0x00C9, 0x0082}},
      {"UTF-8 without a code page 437 glyph", "\xe2\x82\xac", {}},
      {"unknown CSI is swallowed", "\x1b[99~x", {0x2D78}},
      {"mouse report is swallowed", "\x1b[<0;10;5M", {}},
      {"focus report is swallowed", "\x1b[I", {}},
      {"cut sequence never types", "\x1b[1;5", {}},
      {"control byte cuts a sequence", "\x1b[1\r", {0x1C0D}},
      {"kitty Esc", "\x1b[27u", {0x011B}},
  };
  return cases;
}

TEST(KeyDecoderTest, TerminalSequencesBecomeBiosKeyWords) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(Words(Decode(c.bytes)), Words(c.keys)) << c.what << ": " << Visible(c.bytes);
  }
}

// A sequence that arrives in pieces (a slow link, a read cut short) gives the
// same keys as one read: every split point of every case.
TEST(KeyDecoderTest, SplitReadsGiveTheSameKeys) {
  for (const Case& c : Cases()) {
    // Both pieces are non-empty, so one-byte cases run no round here. Expire is called only after
    // the second piece: "\x1b[A" cut at 1 must give 0x4800, not an Esc followed by typed
    // characters.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      std::vector<std::uint16_t> keys;
      decoder.Feed(std::string_view(c.bytes).substr(0, cut), keys);
      decoder.Feed(std::string_view(c.bytes).substr(cut), keys);
      decoder.Expire(keys);
      EXPECT_EQ(Words(keys), Words(c.keys)) << c.what << " cut at " << cut;
    }
  }
}

TEST(KeyDecoderTest, EscWaitsForMoreBytesAndTheRestOfASequenceWaitsLonger) {
  KeyDecoder decoder;
  std::vector<std::uint16_t> keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(decoder.Pending());
  // The timeout depends on what is pending. A single Esc may be the key itself and gets
  // kLoneEscMs; once "[1;" has followed, it is a sequence under way and gets kCutSequenceMs. The
  // final "5C" completes Ctrl-Right, which comes out of Feed without any Expire.
  EXPECT_EQ(decoder.PendingTimeoutMs(), kLoneEscMs);
  decoder.Feed("[1;", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(decoder.PendingTimeoutMs(), kCutSequenceMs);
  decoder.Feed("5C", keys);
  EXPECT_EQ(Words(keys), "7400 ");
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, NonUtf8TerminalReadsLatin1) {
  KeyDecoder decoder(false);
  std::vector<std::uint16_t> keys;
  // In UTF-8 this byte would open a three-byte character and have to wait for the rest. Here it
  // must come out at once, as the same word the table expects for the two-byte UTF-8 form.
  decoder.Feed("\xe9", keys);  // é in Latin-1
  EXPECT_EQ(Words(keys), "0082 ");
}

}  // namespace
}  // namespace zamp::platform
