// The file viewer's block search against the plain search loop (every line
// through GetLine): on generated files, for every case rule and mode, both
// must find the same line from the same start.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/files/temp_drive.h"
#include "ui/widget_fixture.h"
#include "util/case_tables.h"
#include "viewer/file_viewer.h"
#include "viewer/viewer_search.h"

namespace zamp::viewer {
namespace {

// Bytes that matter to the search: letters in both cases, the accented
// capital 8E with its small letter 84 and 8E + 32 (AE), blanks and TABs,
// bells, LFs (first in a chunk or not), CRs, Ctrl-Z, strip-set characters.
const std::string kAlphabet = std::string("aAbBxX  \t\x07\n\x1A\x8E\x84\xAE\x01\xFF", 18);

std::string RandomText(std::mt19937& random) {
  std::uniform_int_distribution<int> lines(0, 60);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(kAlphabet.size()) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> shape(0, 19);
  std::string text;
  for (int n = lines(random); n > 0; --n) {
    // Now and then a line beyond 255 characters, or one of a single byte.
    // A long one is filler up to about its 255th character, so that what
    // follows, never shown, must not be found.
    const int s = shape(random);
    if (s == 0) text += std::string(static_cast<std::size_t>(250 + length(random) % 8), 'b');
    const int count = s == 1 ? 1 : length(random);
    for (int i = 0; i < count; ++i) text += kAlphabet[static_cast<std::size_t>(pick(random))];
    if (shape(random) != 0) text += "\r\n";  // sometimes a CR without LF, or none at the end
    else if (shape(random) < 10) text += '\r';
  }
  if (!text.empty() && shape(random) == 0) text += '\x1A';
  return text;
}

// A search text: a piece of the file (so that it is found now and then) or
// random bytes, upper-cased as F stores it when the search ignores case.
std::string RandomPattern(std::mt19937& random, const std::string& text, bool case_sensitive) {
  std::uniform_int_distribution<int> length(1, 4);
  std::string p;
  const int n = length(random);
  if (!text.empty() && length(random) > 1) {
    std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
    p = text.substr(at(random), static_cast<std::size_t>(n));
  } else {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(kAlphabet.size()) - 1);
    for (int i = 0; i < n; ++i) p += kAlphabet[static_cast<std::size_t>(pick(random))];
  }
  return case_sensitive ? p : util::UpperText(p);
}

class ViewerSearchScanTest : public ui::testing::WidgetTest {
 protected:
  testing::TempDrive drive_;
};

TEST_F(ViewerSearchScanTest, FindsTheSameLineAsThePlainLoop) {
  std::mt19937 random(20261224);
  const std::uint32_t blocks[] = {256, 300, 8192};
  int found = 0, missed = 0;
  for (int file = 0; file < 60; ++file) {
    const std::string text = RandomText(random);
    drive_.MakeFile("R.TXT", text);
    FileViewer viewer;
    const std::uint32_t block = blocks[file % 3];
    ASSERT_EQ(viewer.OpenViewer(1, 1, 80, 25, 15, 7, 14, 14, 15, true, block, "R.TXT", "R"),
              FileViewer::OpenResult::kOpened);
    for (int mode = 0; mode < 8; ++mode) {
      viewer.CaseSensitive = (mode & 1) != 0;
      viewer.StripMode = (mode & 2) != 0;
      viewer.HexMode = mode == 4;  // hexadecimal once; strip is then without effect
      for (int k = 0; k < 6; ++k) {
        viewer.SearchText = RandomPattern(random, text, viewer.CaseSensitive);
        std::uniform_int_distribution<std::int32_t> from(1, viewer.TotalLines + 1);
        for (int start = 0; start < 3; ++start) {
          const std::int32_t n = from(random);
          const std::int32_t want = viewer.TextScroller::FindMatch(n);
          ASSERT_EQ(viewer.FindMatch(n), want)
              << "file " << file << " block " << block << " mode " << mode << " from " << n
              << " text \"" << viewer.SearchText << "\"";
          // The file is left so that GetLine still gives the right lines.
          if (want != 0) {
            ASSERT_TRUE(LineMatches(viewer.SearchText, viewer.CaseSensitive, viewer.GetLine(want)));
          }
          (want != 0 ? found : missed) += 1;
        }
      }
    }
    viewer.CloseViewer();
  }
  // Both outcomes were met often enough to mean something.
  EXPECT_GT(found, 300);
  EXPECT_GT(missed, 300);
}

// A file cut short after it was indexed: the lines that are gone read as
// empty lines in both searches, and what is left is still found.
TEST_F(ViewerSearchScanTest, AFileCutShortAfterOpeningGivesTheSameResults) {
  std::string text;
  for (int n = 1; n <= 3000; ++n) text += "line " + std::to_string(n) + (n == 2500 ? " key" : "") + "\r\n";
  drive_.MakeFile("CUT.TXT", text);
  FileViewer viewer;
  ASSERT_EQ(viewer.OpenViewer(1, 1, 80, 25, 15, 7, 14, 14, 15, true, 256, "CUT.TXT", "CUT"),
            FileViewer::OpenResult::kOpened);
  drive_.MakeFile("CUT.TXT", text.substr(0, text.find("line 2000\r\n")) + "line 2000 key\r\n");
  for (const char* pattern : {"KEY", "LINE 2", "ABSENT"}) {
    viewer.SearchText = pattern;
    for (const std::int32_t from : {1, 1500, 2001}) {
      EXPECT_EQ(viewer.FindMatch(from), viewer.TextScroller::FindMatch(from)) << pattern << " " << from;
    }
  }
  viewer.SearchText = "KEY";
  EXPECT_EQ(viewer.FindMatch(1), 2000);
  viewer.CloseViewer();
}

}  // namespace
}  // namespace zamp::viewer
