#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen/mouse.h"
#include "platform/screen/printer_port.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/speaker.h"
#include "platform/screen/video.h"

namespace zamp::platform {
namespace {

TEST(SpeakerTest, ToneLengthIsTheDelayWhileItSounds) {
  StartHeadless();
  StartSpeakerRecording();
  SoundOn(150);
  Delay(100);
  SoundOn(400);  // replaces the first tone
  Delay(60);
  Delay(40);
  SoundOff();
  Delay(500);  // silence counts for nothing
  RingBell();
  SoundOff();  // nothing sounding: nothing recorded
  StopSpeakerRecording();
  SoundOn(1000);
  SoundOff();  // not recorded any more
  // The second tone's length is the sum of its two delays, 60 + 40 = 100. The bell is an event of
  // its own with no pitch or length. Taking the events also empties the list, as the next check
  // shows.
  const std::vector<SpeakerEvent> want = {{150, 100, false}, {400, 100, false}, {0, 0, true}};
  EXPECT_EQ(TakeSpeakerEvents(), want);
  EXPECT_TRUE(TakeSpeakerEvents().empty());
}

class PrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("zamp_lpt_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Closing comes before the directory is removed, and the variable is cleared so that its path
    // does not carry over into a later test.
    ClosePrinterPorts();
    unsetenv("ZAMPLPT2");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

std::string Contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(PrinterPortTest, PortAppendsToTheFileItsVariableNames) {
  const auto file = dir_ / "printer.txt";
  {
    // The unnamed stream is destroyed at the end of this statement, so the old text is in the file
    // before the port appends to it.
    std::ofstream(file, std::ios::binary) << "old\n";
  }
  // Port numbers count from zero: port 1 takes its file from ZAMPLPT2.
  setenv("ZAMPLPT2", file.c_str(), 1);
  EXPECT_EQ(PrinterInitialise(1), kPrinterReady);
  for (char c : std::string("AB\f")) EXPECT_EQ(PrinterPrint(1, static_cast<std::uint8_t>(c)), kPrinterReady);
  ClosePrinterPorts();
  EXPECT_EQ(Contents(file), "old\nAB\f");
}

TEST_F(PrinterPortTest, PortThatCannotBeWrittenIsNotSelected) {
  // The parent directories do not exist, so opening this path for writing cannot create a file.
  setenv("ZAMPLPT2", (dir_ / "no" / "such" / "dir").c_str(), 1);
  const std::uint8_t status = PrinterPrint(1, 'x');
  EXPECT_EQ(status & kPrinterSelected, 0);
  EXPECT_NE(status, 0);  // a failure never reads as success
  EXPECT_EQ(PrinterStatus(1) & kPrinterSelected, 0);
  EXPECT_EQ(PrinterStatus(3), kPrinterIoError);
  EXPECT_EQ(PrinterStatus(-1), kPrinterIoError);
}

// Zero is also what the DOS mouse driver's reset call gives when no driver is installed.
TEST(MouseTest, DriverIsAbsent) { EXPECT_EQ(MouseReset(), 0); }

}  // namespace
}  // namespace zamp::platform
