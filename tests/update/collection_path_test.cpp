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

TEST_F(CollectionPaths, TheObsoleteStepReachesArchivesPastSeventyNineCharacters) {
  // C:\ + 66 letters + \ : CRC.ZMP (7 characters) and COMM.ZMP (8) would fit
  // in 79, NETWORK.ZMP and SORTING.ZMP (11) would not. The collection gets a
  // drive of its own, so every join fits and the obsolete snippets of both
  // archives go; none is kept because its join was cut.
  const std::string name(66, 'D');
  const std::string deep = root_ + "/" + name;
  MakeCollection({{"CRC.ZMP", "obsolete", 0xAFACF224}, {"CRC.ZMP", "kept", 0x11},
                  {"SORTING.ZMP", "obsolete sorting", 0xB3DBAC99}, {"SORTING.ZMP", "kept", 0x12}});
  fs::create_directories(deep);
  for (const char* archive : {"CRC.ZMP", "SORTING.ZMP"}) fs::copy_file(zamp(archive), deep + "/" + archive);
  MakePackage({{"CRC.ZMP", "new", 0x13}});
  RunOptions o;
  o.env = {"ZAMP=C:\\" + name + "\\"};
  const ProcessResult r = Run(o);
  ASSERT_EQ(r.code, 0) << r.err << screens_.substr(0, 4000);
  EXPECT_EQ(screens_.find("path is too long"), std::string::npos);
  // (Read from copies: the test's own DOS view of the deep folder is longer.)
  fs::copy_file(deep + "/CRC.ZMP", zamp("CRC.AFTER"));
  fs::copy_file(deep + "/SORTING.ZMP", zamp("SORTING.AFTER"));
  const ArchiveView crc = ReadArchive(zamp("CRC.AFTER"));
  ASSERT_EQ(crc.members.size(), 2u);
  EXPECT_EQ(crc.members[0].key, 0x11u);
  EXPECT_EQ(crc.members[1].key, 0x13u);
  const ArchiveView sorting = ReadArchive(zamp("SORTING.AFTER"));
  ASSERT_EQ(sorting.members.size(), 1u);
  EXPECT_EQ(sorting.members[0].key, 0x12u);
}

}  // namespace
}  // namespace zamp::update::testing
