// Unix texts stored as DOS texts: by zmp a --crlf and by the manifest's
// "crlf = yes"; the demo's snippets so stored view line by line.
#include "zmp/dos_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zmp/crc32.h"
#include "zmp/manifest.h"
#include "zmp_run.h"

namespace zamp::zmp {
namespace {

using testing::Folder;

std::uint32_t Crc32Of(const std::string& s) { return Crc32Final(Crc32Update(kCrc32Start, s.data(), s.size())); }

TEST(DosText, LfLineEndsBecomeCrLfAndTheTextEndsWithCtrlZ) {
  const struct {
    std::string in, out;
  } rows[] = {
      {"a\nb\n", "a\r\nb\r\n\x1A"},
      {"a\r\nb\r\n\x1A", "a\r\nb\r\n\x1A"},  // a DOS text stays as it was
      {"a\r\nb\nc", "a\r\nb\r\nc\x1A"},      // mixed: only the bare LF changes
      {"\n\n", "\r\n\r\n\x1A"},
      {"", "\x1A"},
      {"lone\rCR\n", "lone\rCR\r\n\x1A"},
  };
  for (const auto& row : rows) EXPECT_EQ(DosText(row.in), row.out) << row.in;
}

TEST(DosText, AddWithCrlfStoresTheDosTextUnderItsOwnKey) {
  Folder f;
  f.Write("UNIX.PAS", "begin\n  WriteLn;\nend.\n");
  const std::string stored = "begin\r\n  WriteLn;\r\nend.\r\n\x1A";
  testing::Run r = f.Zmp({"a", "X.ZMP", "UNIX.PAS", "--crlf"});
  ASSERT_EQ(r.code, 0) << r;
  char key[16];
  std::snprintf(key, sizeof key, "%08X", static_cast<unsigned>(Crc32Of(stored)));
  EXPECT_EQ(r.out, std::string("added UNIX.PAS (key ") + key + ")\n");
  EXPECT_EQ(f.Zmp({"p", "X.ZMP"}).out, stored);
  // Without it the bytes are stored as they are.
  ASSERT_EQ(f.Zmp({"a", "Y.ZMP", "UNIX.PAS"}).code, 0);
  EXPECT_EQ(f.Zmp({"p", "Y.ZMP"}).out, f.Read("UNIX.PAS"));
  EXPECT_EQ(f.Zmp({"a", "Y.ZMP", "UNIX.PAS", "--crlf=yes"}).code, 2) << "a flag takes no value";
}

TEST(DosText, ManifestCrlfAppliesToTheLinesAfterIt) {
  Manifest m;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseManifest("a.pas | CRC\ncrlf = yes\nb.pas | CRC\nCRLF = No\nc.pas | CRC\n", m, errors));
  ASSERT_EQ(m.entries.size(), 3u);
  EXPECT_FALSE(m.entries[0].crlf);
  EXPECT_TRUE(m.entries[1].crlf);
  EXPECT_FALSE(m.entries[2].crlf);
  EXPECT_FALSE(ParseManifest("crlf = maybe\na.pas | CRC\n", m, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "line 1: crlf takes yes or no, not \"maybe\"");
}

// The demo package is packed from Unix files: its members are DOS texts,
// and zmp p shows the first snippet with CR LF lines.
TEST(DosText, TheDemoPackageHoldsDosTexts) {
  Folder f;
  std::filesystem::copy_file(ZMP_BINARY, f / "prog");
  testing::Run r = f.Zmp({"pack", std::string(DEMO_DIR) + "/package.manifest", "-o", "DEMO.EXE", "--program", "prog"});
  ASSERT_EQ(r.code, 0) << r;
  r = f.Zmp({"p", "DEMO.EXE", "0001.PAS"});
  std::string expected;
  std::ifstream in(std::string(DEMO_DIR) + "/snippets/crc16.pas", std::ios::binary);
  for (char c; in.get(c);) {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  EXPECT_EQ(r.out, expected + "\x1A");
}

}  // namespace
}  // namespace zamp::zmp
