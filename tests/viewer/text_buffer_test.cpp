/*
 * Checks how a raw block of bytes becomes an edit buffer and how that buffer is written to a file.
 * CountTextLines looks for the first end mark and sets the length, mark included, and the line
 * count; SetupTextBuffer stores the view's settings and counts again. SaveTextBuffer gets no
 * length of its own and relies on the one counted before, so the save tests load their text
 * through CountTextLines first. A block without a mark becomes an empty text by having the mark
 * written into its first byte.
 */
#include "viewer/text_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/temp_drive.h"
#include "util/short_string.h"

namespace zamp::viewer {
namespace {

// The filler is 'x', neither an end mark nor part of a line break, so bytes after the text cannot
// change a count. A text longer than the capacity is cut: "abc\x1A" in 3 bytes loses its mark.
std::vector<std::uint8_t> Block(const std::string& bytes, std::size_t capacity) {
  std::vector<std::uint8_t> block(capacity, 'x');
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), capacity)),
            block.begin());
  return block;
}

// The length includes the mark: "abc\r\ndef\x1A" gives 3 + 2 + 3 + 1 = 9. The line count is the
// number of CR LF pairs before the mark plus one, so an empty text still has one line.
TEST(TextBufferTest, LengthAndLineCountFromTheFirstEndMark) {
  struct Row {
    std::string text;
    std::uint32_t capacity;
    std::uint32_t length;
    std::uint32_t lines;
  };
  // The first literal is split after \x1A because a, b and c are hex digits and would be read as
  // part of the escape.
  const Row rows[] = {
      {"\x1A" "abc\r\n", 16, 1, 1},                 // mark first: empty
      {"abc\r\ndef\x1A", 16, 9, 2},
      {"abc\r\ndef\r\n\x1A", 16, 11, 3},
      {"ab\x1A\r\ncd\x1A", 16, 3, 1},               // bytes after the first mark ignored
      {"a\nb\rc\x1A", 16, 6, 1},                    // lone LF and lone CR
      {"\r\r\n\n\r\x1A", 16, 6, 2},                 // only the CR LF pair counts
      {"abc\r\x1A\n", 16, 5, 1},                    // a pair across the mark is no break
      {"\r\n\r\n\x1A", 16, 5, 3},
      {"abc\x1A", 4, 4, 1},                         // mark in the last byte of the block
      {"abc\x1A", 3, 1, 1},                         // mark beyond the block: empty
      {"abcdef", 6, 1, 1},                          // no mark at all: empty
  };
  for (const Row& row : rows) {
    std::vector<std::uint8_t> block = Block(row.text, row.capacity);
    TextBuffer buffer;
    // Set beforehand so that the check below shows the count clearing it.
    buffer.Modified = true;
    CountTextLines(buffer, row.capacity, block.data());
    const std::string where = util::Printable(row.text) + " capacity " + std::to_string(row.capacity);
    EXPECT_EQ(buffer.Length, row.length) << where;
    EXPECT_EQ(buffer.LineCount, row.lines) << where;
    EXPECT_FALSE(buffer.Modified) << where;
    // Ends the test on a length beyond the block, because the next check uses the length as an
    // index.
    ASSERT_LE(buffer.Length, row.capacity) << where;
    EXPECT_EQ(block[buffer.Length - 1], kEndOfText) << where;  // the empty text gets its mark
  }
}

// The length is 1 even here, one more than the capacity of 0; it stays within the capacity only
// when the block has at least one byte.
TEST(TextBufferTest, BlockWithoutBytesIsEmptyAndUntouched) {
  TextBuffer buffer;
  CountTextLines(buffer, 0, nullptr);  // no room even for the end mark: nothing is written
  EXPECT_EQ(buffer.Length, 1u);
  EXPECT_EQ(buffer.LineCount, 1u);
}

// The text has 228895 bytes, which a 16-bit length would wrap to 32287. Its 20000 line breaks give
// 20001 lines.
TEST(TextBufferTest, BlocksBeyondSixtyFourKilobytesCountInFull) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "last\x1A";
  ASSERT_GT(text.size(), 70000u);
  std::vector<std::uint8_t> block = Block(text, text.size() + 10);
  TextBuffer buffer;
  CountTextLines(buffer, static_cast<std::uint32_t>(block.size()), block.data());
  EXPECT_EQ(buffer.Length, text.size());
  EXPECT_EQ(buffer.LineCount, 20001u);
}

TEST(TextBufferTest, SetupStoresSettingsAndRecounts) {
  std::vector<std::uint8_t> block = Block("one\r\ntwo\x1A", 32);
  TextBuffer buffer;
  SetupTextBuffer(buffer, 1, 2, 80, 24, 0x1E, 0x70, true, false, true, 8, 0, 0, 0, 32,
                  block.data());
  EXPECT_EQ(buffer.RightMargin, 80);  // 0: the view's width
  EXPECT_EQ(buffer.Limit, kNoEditLimit);
  EXPECT_EQ(buffer.ViewByteSetting, 8);
  EXPECT_EQ(buffer.TextAttr, 0x1E);
  EXPECT_TRUE(buffer.InsertMode);
  EXPECT_TRUE(buffer.WordWrap);
  EXPECT_EQ(buffer.Length, 9u);
  EXPECT_EQ(buffer.LineCount, 2u);

  // The same block set up again with another text recounts from scratch.
  const std::string next = "a\r\nb\r\nc\r\n\x1A";
  std::copy(next.begin(), next.end(), block.begin());
  // Both fields are given stale values so that the second setup has to reset them. The new text
  // also overwrites the old mark, at offset 8, with an LF and ends one byte later.
  buffer.Modified = true;
  buffer.CaretLine = 5;
  SetupTextBuffer(buffer, 10, 2, 20, 24, 7, 7, false, false, false, 8, 0, 200, -5, 32,
                  block.data());
  // The requested margin of 200 is cut to 127, and the limit of -5 means no limit, just as 0 did
  // above.
  EXPECT_EQ(buffer.RightMargin, 127);
  EXPECT_EQ(buffer.Limit, kNoEditLimit);
  EXPECT_EQ(buffer.Length, 10u);
  EXPECT_EQ(buffer.LineCount, 4u);
  EXPECT_FALSE(buffer.Modified);
  EXPECT_EQ(buffer.CaretLine, 1u);
}

class SaveTextBufferTest : public ::testing::Test {
 protected:
  // SaveTextBuffer is not given the block, so block_ is a member that lives as long as the buffer.
  // Loading again replaces the block, and the count that follows ties the buffer to the new one.
  void Load(const std::string& text) {
    block_ = Block(text, 64);
    CountTextLines(buffer_, 64, block_.data());
    buffer_.Modified = true;
  }
  zamp::testing::TempDrive drive_;
  std::vector<std::uint8_t> block_;
  TextBuffer buffer_;
};

TEST_F(SaveTextBufferTest, WritesExactlyLengthBytesEndingInTheMark) {
  Load("abc\r\ndef\x1Atrailing bytes not saved");
  EXPECT_EQ(SaveTextBuffer(buffer_, "0001.PAS", false), kSaved);
  EXPECT_EQ(drive_.Read("0001.PAS"), "abc\r\ndef\x1A");
  EXPECT_FALSE(buffer_.Modified);
  EXPECT_FALSE(drive_.Exists("0001.BAK"));
}

TEST_F(SaveTextBufferTest, EmptyTextSavesTheMarkAlone) {
  Load("no mark anywhere in the block");
  EXPECT_EQ(SaveTextBuffer(buffer_, "EMPTY.PAS", false), kSaved);
  EXPECT_EQ(drive_.Read("EMPTY.PAS"), "\x1A");
}

// The three saves build on each other: the second must leave the backup made by the first. The
// backup's name is the file's name with its extension replaced by BAK.
TEST_F(SaveTextBufferTest, BackupKeepsThePreviousFileAndReplacesAnOlderBackup) {
  drive_.MakeFile("NOTE.TXT", "previous");
  drive_.MakeFile("NOTE.BAK", "oldest");
  Load("new text\x1A");
  EXPECT_EQ(SaveTextBuffer(buffer_, "NOTE.TXT", true), kSaved);
  EXPECT_EQ(drive_.Read("NOTE.TXT"), "new text\x1A");
  EXPECT_EQ(drive_.Read("NOTE.BAK"), "previous");

  // Without the flag the file is simply overwritten and the backup stays.
  Load("third\x1A");
  EXPECT_EQ(SaveTextBuffer(buffer_, "NOTE.TXT", false), kSaved);
  EXPECT_EQ(drive_.Read("NOTE.TXT"), "third\x1A");
  EXPECT_EQ(drive_.Read("NOTE.BAK"), "previous");

  // With the flag and no file yet, no backup is made.
  Load("fresh\x1A");
  EXPECT_EQ(SaveTextBuffer(buffer_, "FRESH", true), kSaved);
  EXPECT_EQ(drive_.Read("FRESH"), "fresh\x1A");
  EXPECT_FALSE(drive_.Exists("FRESH.BAK"));
}

// A missing directory and a directory bearing the file's name give the same status. Modified stays
// set, so the text still counts as unsaved.
TEST_F(SaveTextBufferTest, FailuresReportTheirByteAndKeepModified) {
  Load("text\x1A");
  EXPECT_EQ(SaveTextBuffer(buffer_, "C:\\NO\\SUCH\\DIR\\X.PAS", false), kSaveCannotCreate);
  EXPECT_TRUE(buffer_.Modified);
  drive_.MakeDir("ADIR");
  EXPECT_EQ(SaveTextBuffer(buffer_, "ADIR", false), kSaveCannotCreate);
  EXPECT_TRUE(buffer_.Modified);
}

}  // namespace
}  // namespace zamp::viewer
