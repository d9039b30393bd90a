// What earlier runs, killed or not, and other tools may leave in a
// collection, and what a run does with it: archives without members,
// temporary files of interrupted rewrites, archives whose member list does
// not account for the whole file.
#include <gtest/gtest.h>

#include "update/run_fixture.h"

namespace zamp::update::testing {
namespace {

const std::string kEnd = "\x1A";

using UpdateRecovery = UpdateRunFixture;

// An archive without members: the EndMarker and a trailer, 130 bytes.
std::string EmptyArchive(const std::string& title, std::uint16_t count) {
  archive::ArchiveTrailer t = archive::ArchiveTrailer::Defaults();
  t.SetTitle(archive::TitleText(title));
  t.SetMemberCount(count);
  return std::string(1, '\0') + std::string(t.raw.begin(), t.raw.end());
}

TEST_F(UpdateRecovery, ArchivesWithoutMembersAreErasedWhenObsoleteAndTakeNewSnippets) {
  // SORTING.ZMP as a run killed between emptying it and erasing it left
  // it (the count of before); MOUSE.ZMP as another tool may leave it.
  WriteHost(zamp("SORTING.ZMP"), EmptyArchive("OLD SORTING TITLE", 1));
  WriteHost(zamp("MOUSE.ZMP"), EmptyArchive("MY RODENTS", 3));
  WriteHost(zamp("DIRS.ZMP"), EmptyArchive("DIRS WITHOUT SNIPPETS", 0));
  MakePackage({{"SORTING.ZMP", "new sorting", 0x41}, {"MOUSE.ZMP", "new mouse", 0x42}});
  ASSERT_EQ(Run().code, 0);
  // The obsolete step completes the erase; the new snippet then makes the
  // archive anew, as if the killed run had ended.
  const ArchiveView sorting = ReadArchive(zamp("SORTING.ZMP"));
  ASSERT_EQ(sorting.status, 0);
  ASSERT_EQ(sorting.members.size(), 1u);
  EXPECT_EQ(sorting.members[0].name, "0001.PAS");
  EXPECT_EQ(sorting.members[0].data, "new sorting" + kEnd);
  EXPECT_EQ(sorting.title, "SORTING ROUTINES");
  EXPECT_EQ(sorting.count, 1);
  // An archive of no obsolete entry takes the snippet, keeps its title and
  // counts from 0 again.
  const ArchiveView mouse = ReadArchive(zamp("MOUSE.ZMP"));
  ASSERT_EQ(mouse.status, 0);
  ASSERT_EQ(mouse.members.size(), 1u);
  EXPECT_EQ(mouse.members[0].name, "0001.PAS");
  EXPECT_EQ(mouse.members[0].key, 0x42u);
  EXPECT_EQ(mouse.title, "MY RODENTS");
  EXPECT_EQ(mouse.count, 1);
  // Obsolete, nothing to add: erased.
  EXPECT_FALSE(fs::exists(zamp("DIRS.ZMP")));
}

TEST_F(UpdateRecovery, LeftoversOfInterruptedRewritesAreClearedNeverTheOnlyCopy) {
  MakeCollection({{"CRC.ZMP", "crc", 0x11}, {"ANSI.ZMP", "ansi", 0x21}});
  const std::string crc = ReadHost(zamp("CRC.ZMP"));
  const std::string ansi = ReadHost(zamp("ANSI.ZMP"));
  // A rewrite of CRC killed before its rename: the old archive's second
  // name and the unfinished new one.
  WriteHost(zamp("CRC.)1("), crc);
  WriteHost(zamp("CRC.)2("), crc.substr(0, 100));
  // A creation killed before its rename, in lower case as another system
  // may have written it.
  WriteHost(zamp("math.)2("), "unfinished");
  // A rewrite as an older program did it, the archive moved to its first
  // temporary name: that is the only copy, and it gets its name back.
  fs::rename(zamp("ANSI.ZMP"), zamp("ANSI.)1("));
  MakePackage({{"COLOR.ZMP", "colour", 0x31}});
  ASSERT_EQ(Run().code, 0);
  EXPECT_EQ(Names(zamp_dir()), (std::set<std::string>{"ANSI.ZMP", "COLOR.ZMP", "CRC.ZMP"}));
  EXPECT_EQ(ReadHost(zamp("CRC.ZMP")), crc);
  EXPECT_EQ(ReadHost(zamp("ANSI.ZMP")), ansi);
}

TEST_F(UpdateRecovery, ArchiveWithBytesItsMembersDoNotAccountForIsNeverRewritten) {
  // CRC.ZMP gets a snippet; SORTING.ZMP loses its only member, obsolete.
  MakeCollection({{"CRC.ZMP", "crc one", 0x11}, {"CRC.ZMP", "crc two", 0x12}, {"SORTING.ZMP", "old", 0xB3DBAC99}});
  MakeCollection({{"HIDDEN.ZMP", "a member no list shows", 0x99}});
  const std::string hidden = ReadHost(zamp("HIDDEN.ZMP"));
  fs::remove(zamp("HIDDEN.ZMP"));
  const std::string crc = ReadHost(zamp("CRC.ZMP"));
  const std::string sorting = ReadHost(zamp("SORTING.ZMP"));
  struct Case {
    const char* what;
    std::string archive, bytes;
  } cases[] = {
      {"members after the trailer", "CRC.ZMP", crc + hidden},
      {"a trailer cut short", "CRC.ZMP", crc.substr(0, crc.size() - 10)},
      {"the last member's data past the end", "CRC.ZMP", crc.substr(0, crc.size() - 140)},
      {"the only member, with members after the trailer", "SORTING.ZMP", sorting + hidden},
  };
  MakePackage({{"CRC.ZMP", "new crc", 0x13}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHost(zamp("CRC.ZMP"), crc);
    WriteHost(zamp("SORTING.ZMP"), sorting);
    WriteHost(zamp(c.archive), c.bytes);
    const ProcessResult r = Run();
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(screens_.find("ERROR : BAD ZAMP file format"), std::string::npos) << screens_.substr(0, 3000);
    EXPECT_EQ(ReadHost(zamp(c.archive)), c.bytes);
    for (const std::string& name : Names(zamp_dir())) EXPECT_EQ(name.find(')'), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace zamp::update::testing
