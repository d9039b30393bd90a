#include "viewer/paged_text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/run_time/memory.h"
#include "platform/files/temp_drive.h"
#include "util/short_string.h"

namespace zamp::viewer {
namespace {

using util::Printable;

// The lines of a file read plainly, byte by byte, by the line rules, for a
// given block size: a block's final Ctrl-Z is dropped and an empty block
// ends the file; CR ends a line; an LF first in a chunk (after a CR or at a
// block start) is dropped; lines keep 255 characters; a last line without CR
// counts when it is not empty. With `line_end` LF (a Unix text) LF ends a
// line instead and nothing is dropped.
std::vector<std::string> PlainLines(const std::string& bytes, std::size_t block_size,
                                    char line_end = '\r') {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < bytes.size(); at += block_size) {
    std::string block = bytes.substr(at, block_size);
    if (block.back() == '\x1A') block.pop_back();
    if (block.empty()) break;
    bool chunk_start = true;
    for (char c : block) {
      if (c == line_end) {
        lines.push_back(line.substr(0, 255));
        line.clear();
        chunk_start = true;
        continue;
      }
      if (!(chunk_start && c == '\n' && line_end == '\r')) line += c;
      chunk_start = false;
    }
  }
  if (!line.empty()) lines.push_back(line.substr(0, 255));
  return lines;
}

class PagedTextFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<PagedTextFile> Open(const std::string& bytes, std::uint32_t block_size,
                                      TextKind kind = TextKind::kDos) {
    drive_.MakeFile("TEXT.TXT", bytes);
    return OpenPagedFile("TEXT.TXT", block_size, kind);
  }
  zamp::testing::TempDrive drive_;
};

TEST_F(PagedTextFileTest, LineRules) {
  // The 255 kept characters differ from the 45 cut ones, so a cut at the wrong place shows, and
  // the line after it proves that the rest was skipped up to the CR.
  const std::string long_line = std::string(255, 'x') + std::string(45, 'y');
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"CR LF at the end adds no line", "one\r\ntwo\r\n", {"one", "two"}},
      {"last line without CR LF", "one\r\ntwo", {"one", "two"}},
      {"Ctrl-Z at the end", "one\r\ntwo\r\n\x1A", {"one", "two"}},
      {"Ctrl-Z ending the last line", "one\r\ntwo\x1A", {"one", "two"}},
      {"Ctrl-Z inside a line", "o\x1Ane\r\n\x1A\r\n", {"o\x1Ane", "\x1A"}},
      {"LF alone stays in the line", "a\nb\r\nc\n\nd", {"a\nb", "c\n\nd"}},
      {"CR alone ends a line", "a\rb\r", {"a", "b"}},
      {"empty lines", "\r\n\r\n\r\nx", {"", "", "", "x"}},
      {"only the first LF after a CR is dropped", "a\r\n\n", {"a", "\n"}},
      {"300 characters cut to 255", long_line + "\r\nnext\r\n", {long_line.substr(0, 255), "next"}},
      {"Ctrl-Z alone is an empty file", "\x1A", {}},
  };
  for (const Row& row : rows) {
    auto file = Open(row.bytes, 256);
    ASSERT_NE(file, nullptr) << row.what;
    // Opening a file without lines leaves the end-of-file status. In both cases no line is current
    // yet and the text stays empty until the first move.
    EXPECT_EQ(file->Status, row.lines.empty() ? kBlocksEndOfFile : kBlocksOk) << row.what;
    ASSERT_EQ(file->FileLines, row.lines.size()) << row.what;
    EXPECT_EQ(file->CurrentLine, 0u) << row.what;
    EXPECT_TRUE(file->LineText.empty()) << row.what;
    // Backward first (every move a seek), then forward (every move a next line).
    for (std::uint32_t n = file->FileLines; n >= 1; --n) {
      MoveToLine(*file, n);
      EXPECT_EQ(file->Status, 0) << row.what << " line " << n;
      EXPECT_EQ(file->LineText, row.lines[n - 1]) << row.what << " line " << n;
    }
    for (std::uint32_t n = 1; n <= file->FileLines; ++n) {
      MoveToLine(*file, n);
      EXPECT_EQ(file->CurrentLine, n) << row.what;
      EXPECT_EQ(Printable(file->LineText), Printable(row.lines[n - 1])) << row.what << " line " << n;
    }
  }
}

// Texts read as DOS or Unix texts by their first block: LF ends a line when
// that block holds an LF and no CR.
TEST_F(PagedTextFileTest, UnixTextsEndTheirLinesAtLf) {
  std::string late_cr;  // its first 256-byte block holds no CR
  for (int n = 0; n < 150; ++n) late_cr += "x\n";
  late_cr += "y\r\nz\n";
  struct Row {
    const char* what;
    std::string bytes;
    TextKind kind;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"LF ends each line", "one\ntwo\n", TextKind::kDosOrUnix, {"one", "two"}},
      {"last line without LF", "one\ntwo", TextKind::kDosOrUnix, {"one", "two"}},
      {"empty lines stay", "\n\nx\n", TextKind::kDosOrUnix, {"", "", "x"}},
      {"final Ctrl-Z dropped", "text\n\x1A", TextKind::kDosOrUnix, {"text"}},
      {"a CR in the first block: a DOS text", "a\r\nb\nc", TextKind::kDosOrUnix, {"a", "b\nc"}},
      {"no line end at all", "just text", TextKind::kDosOrUnix, {"just text"}},
      {"a CR after the first block stays in its line", late_cr, TextKind::kDosOrUnix, {}},
      {"the update program's rule: one line", "one\ntwo\n", TextKind::kDos, {"one\ntwo\n"}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> lines = row.lines;
    if (lines.empty()) {
      lines.assign(150, "x");
      lines.push_back("y\r");
      lines.push_back("z");
    }
    auto file = Open(row.bytes, 256, row.kind);
    ASSERT_NE(file, nullptr) << row.what;
    ASSERT_EQ(file->FileLines, lines.size()) << row.what;
    for (std::uint32_t n = file->FileLines; n >= 1; --n) {
      MoveToLine(*file, n);
      EXPECT_EQ(Printable(file->LineText), Printable(lines[n - 1])) << row.what << " line " << n;
    }
  }
}

// A file of more lines than the viewer can number opens with a status of its
// own, whether the count passes the limit inside a block or at the end.
TEST_F(PagedTextFileTest, MoreLinesThanTheLimitAreRefused) {
  std::string many;
  for (int n = 0; n < 1000; ++n) many += "x\r\n";
  struct Row {
    std::string bytes;
    TextKind kind;
    std::uint32_t limit;
    bool refused;
  };
  const Row rows[] = {
      {"a\rb\rc\r", TextKind::kDos, 3, false},
      {"a\rb\rc\rd", TextKind::kDos, 3, true},  // the last line without CR
      {"a\nb\nc\nd\n", TextKind::kDosOrUnix, 3, true},
      {many, TextKind::kDos, 1000, false},
      {many, TextKind::kDos, 999, true},
      {many, TextKind::kDos, 10, true},  // passed while the index is recorded
  };
  for (const Row& row : rows) {
    MaxFileLines = row.limit;
    auto file = Open(row.bytes, 256, row.kind);
    MaxFileLines = kMaxFileLines;
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Status, row.refused ? kTooManyLines : kBlocksOk) << row.bytes.size() << " bytes, limit " << row.limit;
  }
  EXPECT_EQ(StatusText(kTooManyLines), "Too many lines: at most 2147483647 are shown.");
}

TEST_F(PagedTextFileTest, EmptyFileHasNoLines) {
  auto file = Open("", 8192);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->FileLines, 0u);
  EXPECT_EQ(file->Status, kBlocksEndOfFile);  // not an error: the viewer shows an empty window
  MoveToLine(*file, 1);
  EXPECT_EQ(file->Status, kBlocksReadPastEnd);
}

TEST_F(PagedTextFileTest, MovingBeyondTheLastLineKeepsTheLine) {
  auto file = Open("one\r\ntwo\r\nthree\r\n", 256);
  ASSERT_NE(file, nullptr);
  MoveToLine(*file, 2);
  MoveToLine(*file, 4);
  EXPECT_EQ(file->Status, kBlocksReadPastEnd);
  EXPECT_EQ(file->LineText, "two");
  // Line numbers start at 1, so 0 is refused with the same status as a number beyond the last
  // line.
  MoveToLine(*file, 0);
  EXPECT_EQ(file->Status, kBlocksReadPastEnd);
  // The refused moves moved nothing: the next line follows on.
  MoveToLine(*file, 3);
  EXPECT_EQ(file->Status, 0);
  EXPECT_EQ(file->LineText, "three");
}

TEST_F(PagedTextFileTest, FileOfExactlyOneBlockKeepsOneIndexEntry) {
  std::string bytes;
  // Each line takes 7 bytes, so 32 of them make 224; the 30 letters and CR LF added below bring
  // the file to exactly 256.
  for (int i = 0; i < 32; ++i) bytes += "line" + std::string(1, static_cast<char>('A' + i % 26)) + "\r\n";
  bytes.replace(bytes.size() - 1, 1, "\n");
  ASSERT_EQ(bytes.size(), 224u);
  bytes += std::string(30, 'z') + "\r\n";  // 256 bytes in all
  ASSERT_EQ(bytes.size(), 256u);
  auto file = Open(bytes, 256);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->FileLines, 33u);
  // The file ends where its only block ends, so the empty read after it must add neither an index
  // entry nor a line.
  EXPECT_EQ(file->IndexRecorded, 1u);
  const std::vector<std::string> expected = PlainLines(bytes, 256);
  for (std::uint32_t n : {33u, 1u, 17u, 16u, 33u, 2u}) {
    MoveToLine(*file, n);
    EXPECT_EQ(file->LineText, expected[n - 1]) << "line " << n;
  }
}

TEST_F(PagedTextFileTest, NextLineReadsOnAndOtherMovesUseTheIndex) {
  std::string bytes;
  for (int i = 1; i <= 200; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  auto file = Open(bytes, 256);
  ASSERT_NE(file, nullptr);
  ASSERT_GT(file->IndexRecorded, 5u);
  MoveToLine(*file, 100);
  EXPECT_EQ(file->LineText, "line 100");
  // Spoil the index: the next line must not need it, any other move must.
  for (std::uint32_t e = 0; e < file->IndexRecorded; ++e) file->Index[e].Position = 0;
  MoveToLine(*file, 101);
  EXPECT_EQ(file->LineText, "line 101");
  MoveToLine(*file, 100);
  EXPECT_NE(file->LineText, "line 100");
}

TEST_F(PagedTextFileTest, LineStartAfterABlockEndingInCtrlZ) {
  // Line 2 runs into block 2 and ends two bytes before its end; the block's
  // last byte is a Ctrl-Z, dropped, so line 3 starts with block 3.
  std::string bytes = std::string(10, 'a') + "\r\n";
  bytes += std::string(510 - bytes.size(), 'b') + "\r\x1A";
  ASSERT_EQ(bytes.size(), 512u);
  bytes += "ccc\r\nddd\r\n";
  auto file = Open(bytes, 256);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->FileLines, 4u);
  MoveToLine(*file, 4);
  MoveToLine(*file, 3);
  EXPECT_EQ(file->Status, 0) << StatusText(file->Status);
  EXPECT_EQ(file->LineText, "ccc");
}

TEST_F(PagedTextFileTest, MovesMatchAPlainReadingOfRandomFiles) {
  std::mt19937 random(11);
  const char alphabet[] = {'a', 'b', 'c', ' ', '\r', '\n', '\x1A'};
  const int weights[] = {30, 10, 10, 5, 6, 4, 2};
  std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
  for (int round = 0; round < 150; ++round) {
    const std::uint32_t block_size = std::uniform_int_distribution<std::uint32_t>(256, 700)(random);
    std::string bytes(std::uniform_int_distribution<std::size_t>(0, 4000)(random), 'a');
    for (char& c : bytes) c = alphabet[pick(random)];
    if (round % 5 == 0) bytes.insert(bytes.size() / 2, std::string(600, 'L'));  // cut lines
    // Every third round a text with LF line ends, read as DOS or Unix text
    // by its first block.
    const bool unix_round = round % 3 == 1;
    if (unix_round) std::erase(bytes, '\r');
    const std::string first = bytes.substr(0, block_size);
    const bool unix_text = unix_round && first.find('\n') != std::string::npos;
    const std::vector<std::string> expected = PlainLines(bytes, block_size, unix_text ? '\n' : '\r');
    const std::string where = "round " + std::to_string(round) + " block " + std::to_string(block_size);

    auto file = Open(bytes, block_size, unix_round ? TextKind::kDosOrUnix : TextKind::kDos);
    ASSERT_NE(file, nullptr) << where;
    ASSERT_EQ(file->FileLines, expected.size()) << where;
    std::uint32_t n = 1;
    for (int step = 0; step < 60 && !expected.empty(); ++step) {
      const int kind = std::uniform_int_distribution<int>(0, 3)(random);
      if (kind == 0) {
        n = std::uniform_int_distribution<std::uint32_t>(1, file->FileLines)(random);
      } else if (kind == 1 && n > 1) {
        --n;
      } else if (n < file->FileLines) {
        ++n;
      }
      MoveToLine(*file, n);
      ASSERT_EQ(file->Status, 0) << where << " line " << n;
      ASSERT_EQ(Printable(file->LineText), Printable(expected[n - 1])) << where << " line " << n;
    }
  }
}

TEST_F(PagedTextFileTest, IndexIsNotLimitedTo8191Entries) {
  std::string bytes;
  std::uint32_t count = 0;
  while (bytes.size() < 8300u * 256u) bytes += "row " + std::to_string(++count) + "\r\n";
  auto file = Open(bytes, 256);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Status, 0);
  EXPECT_EQ(file->FileLines, count);
  EXPECT_GT(file->IndexRecorded, 8191u);
  for (std::uint32_t n : {count, 1u, count - 1, count / 2, 12345u}) {
    MoveToLine(*file, n);
    EXPECT_EQ(file->LineText, "row " + std::to_string(n));
  }
}

TEST_F(PagedTextFileTest, OpenFailuresAreStatuses) {
  drive_.MakeDir("SUB");
  struct Row {
    const char* name;
    std::int16_t status;
    const char* text;
  };
  const Row rows[] = {
      {"MISSING.TXT", 2, "File not found."},
      {"C:\\NOWHERE\\X.TXT", 3, "Path not found."},
      {"SUB", 5, "File access denied."},
  };
  for (const Row& row : rows) {
    auto file = OpenPagedFile(row.name, 8192);
    // A file that cannot be opened still gives an object, which carries the reason in Status.
    ASSERT_NE(file, nullptr) << row.name;
    EXPECT_EQ(file->Status, row.status) << row.name;
    EXPECT_EQ(StatusText(file->Status), row.text) << row.name;
    EXPECT_EQ(file->FileLines, 0u) << row.name;
    MoveToLine(*file, 1);
    // The refused move overwrites the reason for the failed opening, so a caller has to read
    // Status before moving.
    EXPECT_EQ(file->Status, kBlocksReadPastEnd) << row.name;
  }
}

TEST_F(PagedTextFileTest, FileNameIsTheFullPath) {
  drive_.MakeDir("docs");
  drive_.MakeFile("docs/readme.txt", "hello\r\n");
  drive_.ChangeTo("docs");
  auto file = OpenPagedFile("readme.txt", 8192);
  ASSERT_NE(file, nullptr);
  // The bare name is completed with the current directory and turned into upper case with
  // backslashes.
  EXPECT_EQ(file->FileName, "C:\\DOCS\\README.TXT");
  EXPECT_EQ(file->FileLines, 1u);
}

// A name longer than 80 characters (common on Linux) opens that file: cut to
// 80 it would name another one (here the file whose name is its first 80
// characters).
TEST_F(PagedTextFileTest, ALongNameOpensThatFileNotTheOneItsCutNames) {
  // The 70 letters, the separator and the 9 characters of "NOTES.TXT" make exactly 80. Both files
  // exist, so a cut name would open without an error and only the text would tell them apart.
  const std::string dir(70, 'd');
  drive_.MakeFile(dir + "/NOTES.TXT", "cut name\r\n");
  drive_.MakeFile(dir + "/NOTES.TXT.LONGER.TXT", "whole name\r\n");
  const std::string name = dir + "\\NOTES.TXT.LONGER.TXT";
  ASSERT_EQ(name.substr(0, 80), dir + "\\NOTES.TXT");
  auto file = OpenPagedFile(name, 8192);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Status, kBlocksOk);
  MoveToLine(*file, 1);
  EXPECT_EQ(file->LineText, "whole name");
}

TEST_F(PagedTextFileTest, MemoryShortages) {
  drive_.MakeFile("TEXT.TXT", "one\r\ntwo\r\n");
  {
    platform::ScopedMemoryBudget budget(255);  // no 256-byte buffer
    EXPECT_EQ(OpenPagedFile("TEXT.TXT", 8192), nullptr);
  }
  {
    platform::ScopedMemoryBudget budget(8192 + 8);  // the buffer, but no index entry
    EXPECT_EQ(OpenPagedFile("TEXT.TXT", 8192), nullptr);
  }
  {
    platform::ScopedMemoryBudget budget(8192 + 4096);
    auto file = OpenPagedFile("TEXT.TXT", 8192);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->BufferSize, 8192u);
    EXPECT_EQ(file->FileLines, 2u);
    ClosePagedFile(*file);
    // Measured while the object still exists, so the memory must have come back through
    // ClosePagedFile and not through the destructor.
    EXPECT_EQ(platform::FreeMemory(), 8192u + 4096u);  // buffer and index given back
  }
  {
    platform::ScopedMemoryBudget budget(600);  // less than wanted: a smaller buffer
    drive_.MakeFile("BIG.TXT", std::string(2000, 'x'));
    auto file = OpenPagedFile("BIG.TXT", 8192);
    EXPECT_EQ(file, nullptr);  // the buffer takes the largest block, leaving none for the index
  }
}

TEST(StatusTextTest, Messages) {
  EXPECT_EQ(StatusText(0), "Success");
  EXPECT_EQ(StatusText(-1), "End Of File.");
  EXPECT_EQ(StatusText(4), "Too many files opened.");
  EXPECT_EQ(StatusText(6), "Invalid file handle.");
  EXPECT_EQ(StatusText(100), "Attempted to read past End Of File.");
  EXPECT_EQ(StatusText(101), "Disk write error.");
  EXPECT_EQ(StatusText(102), "File not assigned.");
  EXPECT_EQ(StatusText(103), "File not opened.");
  EXPECT_EQ(StatusText(104), "File not open for input.");
  EXPECT_EQ(StatusText(200), "Divide by zero.  Buffersize = 0?");
  // Codes without a text of their own, positive or negative, show their number.
  EXPECT_EQ(StatusText(12), "IOerror 12");
  EXPECT_EQ(StatusText(-5), "IOerror -5");
}

TEST(BlockSourceTest, ZeroSizesAreRefused) {
  BlockSource source;
  // The null buffer goes with the zero size, so the refusal must come before any use of the
  // buffer. The block size stays 0, and the seek below then reports a status of its own.
  OpenBlocks(source, "ANY.TXT", nullptr, 0);
  EXPECT_EQ(source.Status, kBlocksOpenWithoutSize);
  EXPECT_EQ(source.BlockSize, 0u);
  SeekBlocks(source, 0);
  EXPECT_EQ(source.Status, kBlocksNoBlockSize);
  EXPECT_EQ(TellBlocks(source), 0u);
}

// CRs are counted many bytes at a time: every length and alignment around
// the steps, and runs of CRs long enough to fill the counters of a step.
TEST(BlockSourceTest, CountCrCountsEveryCr) {
  std::mt19937 random(13);
  std::vector<std::uint8_t> bytes(40100);
  for (auto& b : bytes) b = random() % 3 == 0 ? 0x0D : static_cast<std::uint8_t>(random());
  std::fill(bytes.begin() + 20000, bytes.end(), std::uint8_t{0x0D});
  const auto plain = [](const std::uint8_t* from, const std::uint8_t* to) {
    return static_cast<std::uint32_t>(std::count(from, to, std::uint8_t{0x0D}));
  };
  for (std::size_t at = 0; at < 20; ++at) {
    for (std::size_t length : {0, 1, 15, 16, 17, 63, 64, 65, 200, 4096, 16320, 16384, 19990}) {
      const std::uint8_t* from = bytes.data() + at;
      EXPECT_EQ(CountByte(from, from + length, 0x0D), plain(from, from + length)) << at << " " << length;
      const std::uint8_t* run = bytes.data() + 20000 + at;
      EXPECT_EQ(CountByte(run, run + length, 0x0D), length) << "a run of CRs, " << at << " " << length;
    }
  }
}

}  // namespace
}  // namespace zamp::viewer
