// Loading a package member as text: the end mark, the first Ctrl-Z, empty
// and large members, and the fatal ends.
#include "settings/member_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "archive/sample_data.h"
#include "platform/run_time/memory.h"
#include "settings/archive_errors.h"
#include "settings/colour_sets.h"
#include "settings_fixture.h"

namespace zamp::settings {
namespace {

class MemberTextTest : public archive::testing::ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    platform::StartHeadless();
    Settings = BrowserSettings{};
    AllocateMemberBuffer();
  }
  void TearDown() override {
    archive::FreeDirectory(list_);
    ReleaseMemberBuffer();
    ArchiveTest::TearDown();
  }

  // PKG.ZMP holding the members, read into list_ and left open, as the
  // update run has it when it loads a member.
  void MakePackage(const std::vector<archive::testing::Member>& members) {
    ASSERT_EQ(Build("PKG.ZMP", members), archive::kOk);
    archive::ReadDirectory("PKG.ZMP", list_);
    ASSERT_EQ(archive::ArchiveStatus, archive::kOk);
  }
  const archive::MemberEntry& Entry(int index) const {
    const archive::MemberEntry* e = list_.first;
    for (int i = 0; i < index; ++i) e = e->next;
    return *e;
  }
  // The text SharedText describes, end mark included.
  static std::string Text() {
    return std::string(reinterpret_cast<const char*>(SharedText.Text), SharedText.Length);
  }

  archive::MemberList list_;
};

TEST_F(MemberTextTest, TheTextEndsInExactlyOneEndMark) {
  struct Row {
    std::string member;
    std::string text;  // what SharedText holds
    std::uint32_t lines;
  };
  const Row rows[] = {
      {"abc\r\ndef", "abc\r\ndef\x1A", 2},
      {"abc\r\ndef\r\n\x1A", "abc\r\ndef\r\n\x1A", 3},
      {"", "\x1A", 1},
      {"\x1A", "\x1A", 1},
      // The first Ctrl-Z ends the text; the rest of the member is not part of it.
      {"begin\r\n\x1A" "end.\r\n", "begin\r\n\x1A", 2},
      {"x\x1A\x1A", "x\x1A", 1},
  };
  std::vector<archive::testing::Member> members;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    members.push_back({"000" + std::to_string(i + 1) + ".PAS", rows[i].member});
  }
  MakePackage(members);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE("member " + util::Printable(rows[i].member));
    LoadMemberText(Entry(static_cast<int>(i)));
    EXPECT_EQ(Text(), rows[i].text);
    EXPECT_EQ(SharedText.Length, rows[i].text.size());
    EXPECT_EQ(SharedText.LineCount, rows[i].lines);
    // The bytes received, and the mark right after them unless the last was one.
    const std::size_t stored = rows[i].member.size();
    EXPECT_EQ(FillPos, stored + 1);
    EXPECT_EQ(MemberBuffer[stored == 0 || rows[i].member.back() != '\x1A' ? stored : stored - 1], 0x1A);
  }
}

TEST_F(MemberTextTest, TheTextBufferGetsTheViewSettings) {
  Settings.ColourSet = kBlueSet;
  MakePackage({{"0001.PAS", "program X;\r\n"}});
  LoadMemberText(Entry(0));
  EXPECT_EQ(SharedText.ViewLeft, 2);
  EXPECT_EQ(SharedText.ViewTop, 8);
  EXPECT_EQ(SharedText.ViewRight, 79);
  EXPECT_EQ(SharedText.ViewBottom, 20);
  EXPECT_EQ(SharedText.TextAttr, 0x1F);
  EXPECT_EQ(SharedText.ControlAttr, 0x1E);
  EXPECT_TRUE(SharedText.InsertMode);
  EXPECT_TRUE(SharedText.IndentMode);
  EXPECT_TRUE(SharedText.WordWrap);
  EXPECT_EQ(SharedText.ViewByteSetting, 8);
  EXPECT_EQ(SharedText.ViewWordSetting, 0);
  EXPECT_EQ(SharedText.RightMargin, 79);
  EXPECT_EQ(SharedText.Limit, 32767);
  EXPECT_EQ(SharedText.Capacity, MemberBufferSize);
  EXPECT_EQ(SharedText.Text, MemberBuffer);
}

// A member larger than the first block is kept whole, and a smaller one
// loaded after it leaves nothing of it behind.
TEST_F(MemberTextTest, AMemberLargerThanTheBlockIsKeptWhole) {
  ASSERT_EQ(MemberBufferSize, kMemberBufferStart);
  const auto big = archive::testing::SourceLikeText(150000);
  const std::string large(big.begin(), big.end());
  MakePackage({{"0001.PAS", large}, {"0002.PAS", "short"}, {"0003.PAS", std::string(64000, 'a')}});
  LoadMemberText(Entry(0));
  EXPECT_EQ(SharedText.Length, large.size() + 1);
  EXPECT_EQ(Text(), large + "\x1A");
  EXPECT_GT(MemberBufferSize, large.size());

  LoadMemberText(Entry(1));
  EXPECT_EQ(Text(), "short\x1A");

  // Exactly the first block's size: the end mark still finds room.
  LoadMemberText(Entry(2));
  EXPECT_EQ(SharedText.Length, 64001u);
  EXPECT_EQ(Text(), std::string(64000, 'a') + "\x1A");

  // Saved as a file, the text is all there.
  ASSERT_EQ(viewer::SaveTextBuffer(SharedText, "OUT.PAS", false), viewer::kSaved);
  EXPECT_EQ(drive_.Read("OUT.PAS"), std::string(64000, 'a') + "\x1A");
}

TEST_F(MemberTextTest, TheSinkAppendsBlocksAndGrowsTheBuffer) {
  ReleaseMemberBuffer();
  {
    // 64,000 bytes free beyond the reserve... none: the block is half of what is free.
    platform::ScopedMemoryBudget budget(50000);
    AllocateMemberBuffer();
    EXPECT_EQ(MemberBufferSize, 25000u);
    ReleaseMemberBuffer();
  }
  {
    platform::ScopedMemoryBudget budget(100000);
    AllocateMemberBuffer();
    EXPECT_EQ(MemberBufferSize, 36000u);
    // The second block would need 72,000 bytes more: it is not stored, and
    // FillTotal tells that bytes were lost, so the loader cannot cut silently.
    const std::string block(30000, 'b');
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
    FillPos = FillTotal = 1;
    AppendToMemberBuffer(bytes, block.size());
    AppendToMemberBuffer(bytes, block.size());
    AppendToMemberBuffer(bytes, 10);
    EXPECT_EQ(FillPos, 30001u);
    EXPECT_EQ(FillTotal, 60011u);
    EXPECT_EQ(MemberBufferSize, 36000u);
    ReleaseMemberBuffer();
  }
  AllocateMemberBuffer();
  const std::string part(40000, 'p');
  FillPos = FillTotal = 1;
  for (int i = 0; i < 3; ++i) {
    AppendToMemberBuffer(reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
  }
  EXPECT_EQ(FillPos, 120001u);
  EXPECT_EQ(FillTotal, FillPos);
  EXPECT_GE(MemberBufferSize, 120001u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(MemberBuffer), 120000), part + part + part);
}

using MemberTextDeathTest = MemberTextTest;

TEST_F(MemberTextDeathTest, AMemberWithoutMemoryEndsInTheOutOfMemoryMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MakePackage({{"0001.PAS", std::string(200000, 'z')}});
  EXPECT_EXIT(
      {
        ui::SetKeySource(testing::ReportMessageRow);
        ReleaseMemberBuffer();
        platform::SetMemoryBudget(130000);
        AllocateMemberBuffer();  // 64,000 bytes, and the codec needs some too
        LoadMemberText(Entry(0));
      },
      ::testing::ExitedWithCode(1), "ERROR : out of memory");
}

TEST_F(MemberTextDeathTest, AFailedExtractionEndsInItsFatalMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MakePackage({{"0001.PAS", "procedure Broken;\r\nbegin\r\nend;\r\n"}});
  archive::MemberEntry damaged = Entry(0);
  damaged.header.data_crc ^= 0x5555;  // the bytes will not match
  EXPECT_EXIT(
      {
        ui::SetKeySource(testing::ReportMessageRow);
        LoadMemberText(damaged);
      },
      ::testing::ExitedWithCode(1), "ERROR : ZAMP file\\. Bad CRC, file is probably corrupted");
}

}  // namespace
}  // namespace zamp::settings
