// Speaker sounds, the printer device and the absent mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_screen.h"
#include "platform/screen/printer_port.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/speaker.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "ui/printer.h"
#include "ui/speaker.h"

namespace zamp::ui {
namespace {

using platform::SpeakerEvent;
using testing::HeadlessScreen;

// Discards sounds recorded before the test body and notes the delay total, so that a test sees
// only its own tones and waits.
class SpeakerTest : public HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    platform::TakeSpeakerEvents();
    start_ = platform::DelayedMilliseconds();
  }
  std::uint64_t Waited() const { return platform::DelayedMilliseconds() - start_; }
  std::uint64_t start_ = 0;
};

TEST_F(SpeakerTest, SoundsKeepTheirTimings) {
  struct Row {
    const char* name;
    void (*sound)();
    std::vector<SpeakerEvent> events;
    std::uint64_t ms;
  };
  // The bell is an event of its own kind, with no pitch or length. It adds nothing to the expected
  // time: ErrorSound's 200 ms are its two tones of 100.
  const SpeakerEvent bell{0, 0, true};
  const Row rows[] = {
      {"ClickSound", ClickSound, {{800, 75, false}}, 75},
      {"ReminderSound", ReminderSound, {{660, 50, false}}, 50},
      {"ErrorSound", ErrorSound, {bell, {150, 100, false}, {400, 100, false}}, 200},
      {"RefusedKeySound", RefusedKeySound, {bell, {220, 200, false}}, 200},
  };
  for (const Row& r : rows) {
    // Taking the events also empties the record, so no row sees the sounds of the one before.
    platform::TakeSpeakerEvents();
    const std::uint64_t before = platform::DelayedMilliseconds();
    r.sound();
    EXPECT_EQ(platform::TakeSpeakerEvents(), r.events) << r.name;
    EXPECT_EQ(platform::DelayedMilliseconds() - before, r.ms) << r.name;
  }
}

// A PC timer's 16-bit divisor reaches down to about 18.2 Hz, which fits the limit here: 18 gives
// no tone and 19 does. The silent beeps still wait their 100 + 10 = 110 ms.
TEST_F(SpeakerTest, ABeepTooLowForATonStillWaits) {
  Beep(0, 100);
  Beep(18, 10);
  EXPECT_TRUE(platform::TakeSpeakerEvents().empty());
  EXPECT_EQ(Waited(), 110u);
  Beep(19, 10);
  EXPECT_EQ(platform::TakeSpeakerEvents(), (std::vector<SpeakerEvent>{{19, 10, false}}));
}

TEST_F(SpeakerTest, ErrorSoundIsSilentAndInstantWhenSoundIsOff) {
  // Needs no reset afterwards, because the fixture's start turns sound on again for each test.
  SoundEnabled = false;
  ErrorSound();
  EXPECT_TRUE(platform::TakeSpeakerEvents().empty());
  EXPECT_EQ(Waited(), 0u);
}

TEST_F(SpeakerTest, RisingChirpIs150TonesWithoutWaits) {
  RisingChirp();
  const auto events = platform::TakeSpeakerEvents();
  ASSERT_EQ(events.size(), 150u);
  for (std::uint32_t i = 0; i < 150; ++i) {
    // The pitch climbs by 1 from 1001 to 1150, and each tone has length 0.
    EXPECT_EQ(events[i], (SpeakerEvent{1001 + i, 0, false})) << "tone " << i;
  }
  EXPECT_EQ(Waited(), 0u);
}

// The printer ports append to the files that ZAMPLPTn names.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("zamp_printer_" + std::to_string(::getpid()));
    // Creates only dir_ itself. "no such dir" stays absent, so the file named for LPT2 cannot be
    // opened and that port fails.
    std::filesystem::create_directories(dir_);
    ::setenv("ZAMPLPT1", (dir_ / "lpt1.txt").c_str(), 1);
    ::setenv("ZAMPLPT2", (dir_ / "no such dir" / "lpt2.txt").c_str(), 1);
    // Closes ports left open by an earlier test, so that none keeps writing to its old file.
    platform::ClosePrinterPorts();
  }
  void TearDown() override {
    ClosePrinter();
    ::unsetenv("ZAMPLPT1");
    ::unsetenv("ZAMPLPT2");
    std::filesystem::remove_all(dir_);
  }
  std::string Printed() {
    // The ports are closed before reading, so that the text written so far is in the file.
    platform::ClosePrinterPorts();
    std::ifstream in(dir_ / "lpt1.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(PrinterTest, PortNumbersOutsideOneToThreeChooseLpt1) {
  for (const int n : {0, 4, -1, 1}) {
    SelectPrinter(n);
    // SelectPrinter counts from 1 but PrinterPort from 0, so LPT1 reads back as 0 and printer 3 as
    // 2.
    EXPECT_EQ(PrinterPort(), 0) << "SelectPrinter(" << n << ")";
  }
  SelectPrinter(2);
  EXPECT_EQ(PrinterPort(), 1);
  SelectPrinter(3);
  EXPECT_EQ(PrinterPort(), 2);
}

TEST_F(PrinterTest, TextGoesOutThroughTheBufferWhateverItsLength) {
  SelectPrinter(1);
  const std::string long_text(300, 'x');
  EXPECT_EQ(PrinterWriteLine("first line"), 0);
  EXPECT_EQ(PrinterWrite(long_text), 0);
  // Nothing is left waiting after a successful write, so the text does not depend on a later
  // flush.
  EXPECT_EQ(PrinterBuffered(), 0u);
  EXPECT_EQ(FlushPrinter(), 0);  // an empty buffer sends nothing
  EXPECT_EQ(Printed(), "first line\r\n" + long_text);
}

TEST_F(PrinterTest, AFailingPortReportsItsStatusAndKeepsTheText) {
  SelectPrinter(2);
  const std::uint16_t result = PrinterWrite("lost?");
  EXPECT_NE(result, 0);
  EXPECT_EQ(result & platform::kPrinterSelected, 0) << "a not-selected status";
  // The five characters of "lost?" stay in the buffer after the failure, and ClosePrinter must
  // still close the device with them unsent.
  EXPECT_EQ(PrinterBuffered(), 5u);
  ClosePrinter();
  EXPECT_FALSE(PrinterOpen());
  EXPECT_EQ(PrinterWrite("x"), 103) << "writing to a closed device";
}

TEST(Mouse, AbsentMouseDoesNothing) {
  StartMouse();
  EXPECT_FALSE(MousePresent);
  // Without a mouse, showing it must not mark it visible, and hiding or stopping it only has to
  // return.
  ShowMouse();
  EXPECT_FALSE(MouseVisible);
  HideMouse();
  StopMouse();
  EXPECT_FALSE(MousePresent);
}

}  // namespace
}  // namespace zamp::ui
