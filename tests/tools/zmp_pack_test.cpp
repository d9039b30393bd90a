// zmp pack: the update program with its package appended, read back the way
// the update program reads it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "platform/files/dos_files_drive.h"
#include "update/package_image.h"
#include "zmp_run.h"

namespace zamp::zmp {
namespace {

using testing::Folder;
using ZmpRun = testing::Run;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The memory sink is a plain function with no object to carry state, so the collected bytes live
// in a global. Collect appends, so a member delivered in several blocks still comes out whole, and
// the reader of g_bytes must clear it before each extraction.
std::vector<std::uint8_t> g_bytes;
void Collect(const std::uint8_t* block, std::size_t length) { g_bytes.insert(g_bytes.end(), block, block + length); }

// A stand-in for the update program: any ELF executable does.
void WriteProgram(const Folder& f, const std::string& name) {
  // copy_file also carries over the permission bits, which the executable check after packing
  // relies on. It throws if the target already exists, so each folder gets a given name only once.
  std::filesystem::copy_file(ZMP_BINARY, f / name);
}

TEST(ZmpPack, PackageRoundTripsThroughImageSizeAndCopyPayload) {
  Folder f;
  WriteProgram(f, "prog");
  // Texts stand in manifest order, because the extraction loop compares member i with texts[i].
  // The third is 5002 bytes long, one long run of a single letter.
  const std::vector<std::string> texts = {"CRC-16 of a buffer\r\n", "Cursor keys\r\n",
                                          std::string(5000, 'x') + "\r\n"};
  f.Write("snip/crc/crc16.pas", texts[0]);
  f.Write("snip/cursor.pas", texts[1]);
  f.Write("snip/qsort.pas", texts[2]);
  // Fields after the file name are category, subject, sender and key, and the later ones may be
  // left out: the first snippet gives all of them, the last only its category. The comment and
  // title lines are no snippets, hence "packed 3 snippets" below.
  f.Write("snip/manifest.txt",
          "# February\n"
          "title = ZAMP SNIPPETS, FEBRUARY 1995\n"
          "crc/crc16.pas | CRC | CRC-16 of a buffer | J. Doe | AFACF224\n"
          "cursor.pas | ansi.zmp | Cursor keys | Caf\xC3\xA9 Owner\n"
          "qsort.pas | SORTING\n");
  ZmpRun r = f.Zmp({"pack", "snip/manifest.txt", "-o", "ZAMP9502.EXE", "--program", "prog"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_TRUE(Has(r.out, "packed 3 snippets")) << r;
  struct stat st {};
  ASSERT_EQ(stat((f / "ZAMP9502.EXE").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u) << "the program stays executable";

  const std::string exe = platform::DosPathOfHost(f / "ZAMP9502.EXE");
  const std::string ddd = platform::DosPathOfHost(f / "ZAMP9502.DDD");
  std::int32_t size = 0, offset = 0;
  ASSERT_TRUE(update::ImageSize(exe, size, offset));
  // The package starts right behind the program's last byte, so its offset equals the size of the
  // bare program.
  EXPECT_EQ(offset, static_cast<std::int32_t>(std::filesystem::file_size(f / "prog")));
  // The payload from that offset on becomes a file of its own, which ReadDirectory then opens as
  // an ordinary archive.
  ASSERT_TRUE(update::CopyPayload(exe, ddd, offset));

  archive::MemberList list;
  archive::ReadDirectory(ddd, list);
  ASSERT_EQ(archive::ArchiveStatus, 0);
  ASSERT_EQ(list.count, 3);
  // Members are renamed by position and keep their extension, so crc/crc16.pas becomes 0001.PAS.
  // Categories become capitals with .ZMP added where absent: "CRC" and "ansi.zmp" give CRC.ZMP and
  // ANSI.ZMP. The two UTF-8 bytes C3 A9 turn into the single code page 437 byte 82.
  struct Expected {
    const char* name;
    std::uint32_t key;  // 0: the CRC-32 of the text, not checked here
    const char* category;
    const char* subject;
    const char* from;
  } expected[] = {
      {"0001.PAS", 0xAFACF224, "CRC.ZMP", "CRC-16 of a buffer", "J. Doe"},
      {"0002.PAS", 0, "ANSI.ZMP", "Cursor keys", "Caf\x82 Owner"},
      {"0003.PAS", 0, "SORTING.ZMP", "", ""},
  };
  // Must be set before the first ExtractMember, whose output the loop reads from g_bytes.
  archive::SetMemorySink(Collect);
  std::size_t i = 0;
  // The count asserted above keeps i within both expected and texts.
  for (const archive::MemberEntry* e = list.first; e != nullptr; e = e->next, ++i) {
    const archive::MemberHeader& h = e->header;
    EXPECT_EQ(h.name.view(), expected[i].name) << i;
    if (expected[i].key != 0) {
      EXPECT_EQ(h.Key(), expected[i].key) << i;
    }
    EXPECT_EQ(h.CategoryFile().view(), expected[i].category) << i;
    EXPECT_EQ(h.Subject().view(), expected[i].subject) << i;
    EXPECT_EQ(h.From().view(), expected[i].from) << i;
    g_bytes.clear();
    archive::ExtractMember(*e);
    EXPECT_EQ(archive::ArchiveStatus, 0) << i;
    EXPECT_EQ(std::string(g_bytes.begin(), g_bytes.end()), texts[i]) << i;
  }
  EXPECT_NE(list.first->next->header.Key(), list.last->header.Key()) << "default keys from the texts";
  archive::ArchiveTrailer trailer;
  // Cleared so that the check after ReadTrailer sees that call's own status and not one left by an
  // extraction.
  archive::ArchiveStatus = 0;
  archive::ReadTrailer(trailer);
  EXPECT_EQ(archive::ArchiveStatus, 0);
  EXPECT_EQ(trailer.Title().view(), "ZAMP SNIPPETS, FEBRUARY 1995");
  EXPECT_EQ(trailer.MemberCount(), 3);
  archive::FreeDirectory(list);

  // The reading commands take the program itself and read the package it carries.
  r = f.Zmp({"t", "ZAMP9502.EXE"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out, "ZAMP9502.EXE: OK, 3 members\n") << r;
  r = f.Zmp({"p", "ZAMP9502.EXE", "0002.PAS"});
  EXPECT_EQ(r.out, texts[1]) << r;

  // Packing again onto a program that carries a package replaces that package.
  r = f.Zmp({"pack", "snip/manifest.txt", "-o", "AGAIN.EXE", "--program", "ZAMP9502.EXE"});
  ASSERT_EQ(r.code, 0) << r;
  // Byte equality shows that the old package was dropped and not kept in front of the new one, and
  // that the same input packs to the same bytes.
  EXPECT_EQ(f.Read("AGAIN.EXE"), f.Read("ZAMP9502.EXE"));
}

TEST(ZmpPack, RefusesWhatCannotMakeAPackage) {
  Folder f;
  WriteProgram(f, "prog");
  f.Write("same.txt", "a.pas | CRC\nb.pas | CRC\n");  // equal texts: equal default keys
  f.Write("a.pas", "same text");
  f.Write("b.pas", "same text");
  f.Write("missing.txt", "a.pas | CRC\nnot-there.pas | CRC\n");
  f.Write("bad.txt", "a.pas\n");
  f.Write("script.sh", "#!/bin/sh\n");
  // Exit 2 goes with a manifest that is wrong in itself, exit 1 with a file that cannot be used.
  // The last case pairs a bad program with a bad manifest and expects the message about the
  // program.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"pack", "same.txt", "-o", "OUT.EXE", "--program", "prog"}, 2, "is also the key of line 1"},
      {{"pack", "missing.txt", "-o", "OUT.EXE", "--program", "prog"}, 1, "line 2: "},
      {{"pack", "bad.txt", "-o", "OUT.EXE", "--program", "prog"}, 2, "bad.txt: line 1: "},
      {{"pack", "nothing.txt", "-o", "OUT.EXE", "--program", "prog"}, 1, "nothing.txt"},
      {{"pack", "missing.txt", "-o", "OUT.EXE", "--program", "script.sh"}, 1, "not an executable image"},
  };
  for (const Case& c : cases) {
    const ZmpRun r = f.Zmp(c.args);
    EXPECT_EQ(r.code, c.code) << r;
    EXPECT_TRUE(Has(r.err, c.message)) << c.message << "\n" << r;
    // The cases share one folder, so an output left by one would fail the later ones too.
    EXPECT_FALSE(f.Exists("OUT.EXE")) << r;
  }
}

// Every wrong line is reported with its number, whatever is wrong with it;
// the program is written only from a manifest without any.
TEST(ZmpPack, ReportsEveryWrongLine) {
  Folder f;
  WriteProgram(f, "prog");
  f.Write("a.pas", "text a");
  f.Write("b.pas", "text b");
  f.Write("c.pas", "text a");  // the key of a.pas
  std::filesystem::create_directory(f / "folder");
  f.Write("m.txt",
          "a.pas | CRC\n"
          "gone1.pas | CRC\n"
          "b.pas | CRC\n"
          "folder | CRC\n"
          "gone2.pas | CRC\n"
          "c.pas | CRC\n");
  const ZmpRun r = f.Zmp({"pack", "m.txt", "-o", "OUT.EXE", "--program", "prog"});
  EXPECT_EQ(r.code, 2) << r;
  EXPECT_EQ(r.err,
            "zmp: m.txt: line 2: gone1.pas: file not found (2)\n"
            "zmp: m.txt: line 4: folder: is a directory\n"
            "zmp: m.txt: line 5: gone2.pas: file not found (2)\n"
            "zmp: m.txt: line 6: the key 22E12BDA is also the key of line 1; keys tell snippets apart, give "
            "one of them another\n")
      << r;
  EXPECT_FALSE(f.Exists("OUT.EXE"));
}

TEST(ZmpPack, WithoutAProgramBesideItZmpAsksForOne) {
  Folder f;
  WriteProgram(f, "zmp");  // a zmp with no zamp9502 beside it
  f.Write("m.txt", "a.pas | CRC\n");
  f.Write("a.pas", "text");
  // Started through RunCommand because the copy in the folder has to be the running binary, not
  // the one from the build. The manifest is sound, which leaves the absent program as the reason
  // for exit 2.
  const ZmpRun r = testing::RunCommand(f.path(), f / "zmp", {"pack", "m.txt", "-o", "OUT.EXE"});
  EXPECT_EQ(r.code, 2) << r;
  EXPECT_TRUE(Has(r.err, "--program")) << r;
}

}  // namespace
}  // namespace zamp::zmp
