// Category archives inside the collection directory, in whole runs: names
// that can stand for no archive file of their own, and joins too long for a
// path.
#include <gtest/gtest.h>

#include "update/run_fixture.h"

namespace zamp::update::testing {
namespace {

using CollectionPaths = UpdateRunFixture;

TEST_F(CollectionPaths, DeviceNamesAndNamesWithoutExtensionHaveNoArchiveOfTheirOwn) {
  MakeRawPackage(root_ + "/STAGE",
                 {{"CON", "console", 1},     {"NUL.ZMP", "null", 2},   {"prn.zmp", "printer", 3},
                  {"COM1", "serial", 4},     {"LPT3.TXT", "lpt", 5},   {"aux", "aux", 6},
                  {"NODOT", "no dot", 7},    {"COM4.ZMP", "com4", 8},  {"CRC.ZMP", "a real one", 9},
                  {"CONSOLE.ZMP", "only starts like a device", 10}, {"LPT4.ZMP", "no such port", 11}},
                 run("ZAMP9502.EXE"));
  // Every run completes: the first, and one after it (nothing was left that
  // would stop it).
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const ProcessResult r = Run();
    ASSERT_EQ(r.code, 0) << r.err << screens_.substr(0, 3000);
    EXPECT_EQ(Count("member "), 11);
    EXPECT_EQ(Names(zamp_dir()), (std::set<std::string>{"CONSOLE.ZMP", "CRC.ZMP", "LPT4.ZMP"}));
    EXPECT_EQ(Names(run_dir()), (std::set<std::string>{"ZAMP9502.EXE"}));
    EXPECT_EQ(Names(root_), (std::set<std::string>{"RUN", "SCREENS.TXT", "STAGE", "ZAMP"}));
    const ArchiveView crc = ReadArchive(zamp("CRC.ZMP"));
    ASSERT_EQ(crc.members.size(), 1u);
    EXPECT_EQ(crc.members[0].key, 9u);
  }
}

// C:\ + 66 letters + \ : CRC.ZMP (7 characters) and COMM.ZMP (8) would fit
// in 79, NETWORK.ZMP and SORTING.ZMP (11) would not. The collection gets a
// drive of its own, so the obsolete step reaches every archive; where no
// letter is free it is no directory, and nothing at all changes (the
// obsolete step never deletes from some archives and stops at others).
TEST_F(CollectionPaths, TheObsoleteStepReachesEveryArchiveOfACollectionWithoutRoom) {
  const std::string name(66, 'D');
  const std::string deep = root_ + "/" + name;
  MakeCollection({{"CRC.ZMP", "obsolete", 0xAFACF224}, {"CRC.ZMP", "kept", 0x11},
                  {"SORTING.ZMP", "obsolete sorting", 0xB3DBAC99}, {"SORTING.ZMP", "kept", 0x12}});
  MakePackage({{"CRC.ZMP", "new", 0x13}});
  std::string all_letters;
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    const std::string folder = root_ + "/LETTERS/" + std::string(1, letter);
    fs::create_directories(folder);
    all_letters += std::string(1, letter) + "=" + folder + ";";
  }
  for (const bool letter_free : {false, true}) {
    SCOPED_TRACE(letter_free ? "a letter free" : "every letter taken");
    fs::remove_all(deep);
    fs::create_directories(deep);
    for (const char* archive : {"CRC.ZMP", "SORTING.ZMP"}) fs::copy_file(zamp(archive), deep + "/" + archive);
    const std::string crc_before = ReadHost(deep + "/CRC.ZMP");
    const std::string sorting_before = ReadHost(deep + "/SORTING.ZMP");
    RunOptions o;
    o.env = {"ZAMP=C:\\" + name + "\\", "ZAMP_DRIVES=" + (letter_free ? std::string() : all_letters)};
    const ProcessResult r = Run(o);
    ASSERT_EQ(r.code, 0) << r.err << screens_.substr(0, 3000);
    if (!letter_free) {
      EXPECT_EQ(Count("member "), 0);
      EXPECT_EQ(ReadHost(deep + "/CRC.ZMP"), crc_before);
      EXPECT_EQ(ReadHost(deep + "/SORTING.ZMP"), sorting_before);
      continue;
    }
    EXPECT_EQ(Count("member "), 1);
    const ArchiveView crc = ReadArchive(deep + "/CRC.ZMP");
    ASSERT_EQ(crc.members.size(), 2u);
    EXPECT_EQ(crc.members[0].key, 0x11u);
    EXPECT_EQ(crc.members[1].key, 0x13u);
    const ArchiveView sorting = ReadArchive(deep + "/SORTING.ZMP");
    ASSERT_EQ(sorting.members.size(), 1u);
    EXPECT_EQ(sorting.members[0].key, 0x12u);
  }
}

}  // namespace
}  // namespace zamp::update::testing
