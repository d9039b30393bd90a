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

TEST_F(CollectionPaths, TheObsoleteStepStopsAtAJoinPastSeventyNineCharacters) {
  // C:\ + 66 letters + \ : CRC.ZMP (7 characters) and COMM.ZMP (8) fit in 79,
  // NETWORK.ZMP and SORTING.ZMP (11) do not.
  const std::string name(66, 'D');
  const std::string deep = root_ + "/" + name;
  MakeCollection({{"CRC.ZMP", "obsolete", 0xAFACF224}, {"CRC.ZMP", "kept", 0x11},
                  {"SORTING.ZMP", "obsolete sorting", 0xB3DBAC99}, {"SORTING.ZMP", "kept", 0x12}});
  fs::create_directories(deep);
  for (const char* archive : {"CRC.ZMP", "SORTING.ZMP"}) fs::copy_file(zamp(archive), deep + "/" + archive);
  const std::string sorting = ReadHost(deep + "/SORTING.ZMP");
  MakePackage({{"CRC.ZMP", "new", 0x13}});
  RunOptions o;
  o.env = {"ZAMP=C:\\" + name + "\\"};
  const ProcessResult r = Run(o);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(screens_.find("\u2502 ERROR : NETWORK.ZMP path is too long !! \u2502"), std::string::npos)
      << screens_.substr(0, 4000);
  // The obsolete snippet of CRC.ZMP went before the stop; SORTING.ZMP is as it was.
  // (Read from a copy: the test's own DOS view of the deep folder is longer.)
  fs::copy_file(deep + "/CRC.ZMP", zamp("CRC.AFTER"));
  const ArchiveView crc = ReadArchive(zamp("CRC.AFTER"));
  ASSERT_EQ(crc.members.size(), 1u);
  EXPECT_EQ(crc.members[0].key, 0x11u);
  EXPECT_EQ(ReadHost(deep + "/SORTING.ZMP"), sorting);
  EXPECT_EQ(Count("member "), 0);
}

}  // namespace
}  // namespace zamp::update::testing
