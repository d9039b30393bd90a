/*
 * Measures a caller-owned text block up to its end mark and writes exactly that stretch to a file.
 * Setting up stores the view settings and passes the block on to the counting step, which can also
 * be run alone when the record takes a new block. Saving trusts the Length that counting left and
 * does not look for the mark again, so counting has to come first.
 */
#include "viewer/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/files/dos_files.h"
#include "util/paths.h"

namespace zamp::viewer {
namespace {

constexpr std::uint8_t kMaxRightMargin = 127;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

// CR LF pairs in the first n bytes of text.
std::uint32_t CountLineBreaks(const std::uint8_t* text, std::size_t n) {
  std::uint32_t pairs = 0;
  const std::uint8_t* p = text;
  const std::uint8_t* const end = text + n;
  while (p < end) {
    const auto* cr = static_cast<const std::uint8_t*>(std::memchr(p, kCr, static_cast<std::size_t>(end - p)));
    // A CR in the last of the n bytes has no partner within the range; stopping here keeps cr[1]
    // from reading past it.
    if (cr == nullptr || cr + 1 >= end) break;
    if (cr[1] == kLf) {
      ++pairs;
      p = cr + 2;
    } else {
      // Only the CR is skipped, since the next byte may itself be a CR that starts a pair: CR CR
      // LF counts as one.
      p = cr + 1;
    }
  }
  return pairs;
}

// The existing file becomes its .BAK name, an older backup erased first.
// Failures are not reported: the save goes on either way.
void MakeBackup(std::string_view file_name) {
  platform::FileHandle probe = platform::kNoHandle;
  if (platform::OpenFile(file_name, platform::OpenMode::kRead, platform::ShareMode::kCompatibility,
                         probe) != platform::kDosOk) {
    return;
  }
  platform::CloseFile(probe);
  const std::string backup = util::ReplaceExtension(file_name, "BAK");
  // By DOS rules a rename fails when the new name exists, so the old backup has to go before the
  // rename.
  platform::EraseFile(backup);
  platform::RenameFile(file_name, backup);
}

}  // namespace

void SetupTextBuffer(TextBuffer& buffer, std::uint8_t left, std::uint8_t top, std::uint8_t right,
                     std::uint8_t bottom, std::uint8_t text_attr, std::uint8_t control_attr,
                     bool insert_mode, bool indent_mode, bool word_wrap, std::uint8_t byte_setting,
                     std::uint16_t word_setting, std::uint8_t right_margin, std::int16_t limit,
                     std::uint32_t capacity, std::uint8_t* text) {
  buffer.ViewLeft = left;
  buffer.ViewTop = top;
  buffer.ViewRight = right;
  buffer.ViewBottom = bottom;
  buffer.TextAttr = text_attr;
  buffer.ControlAttr = control_attr;
  buffer.InsertMode = insert_mode;
  buffer.IndentMode = indent_mode;
  buffer.WordWrap = word_wrap;
  buffer.ViewByteSetting = byte_setting;
  buffer.ViewWordSetting = word_setting;
  buffer.RightMargin = right_margin == 0 ? static_cast<std::uint8_t>(right - left + 1)
                                         : std::min(right_margin, kMaxRightMargin);
  buffer.Limit = limit <= 0 ? kNoEditLimit : limit;
  buffer.ViewState = 0;
  CountTextLines(buffer, capacity, text);
}

void CountTextLines(TextBuffer& buffer, std::uint32_t capacity, std::uint8_t* text) {
  buffer.Capacity = capacity;
  buffer.Text = text;
  buffer.Modified = false;
  buffer.TopLine = 1;
  buffer.TopPosition = 1;
  buffer.CaretLine = 1;
  buffer.CaretPosition = 1;
  buffer.CaretColumn = 1;
  buffer.MarkStart = 1;
  buffer.MarkEnd = 1;
  buffer.LeftOffset = 0;
  // The values of an empty text are set before the block is looked at, so both early returns below
  // can leave them standing.
  buffer.Length = 1;
  buffer.LineCount = 1;
  // A block of no bytes has no room for the mark; it stays untouched.
  if (text == nullptr || capacity == 0) return;
  const auto* mark = static_cast<const std::uint8_t*>(std::memchr(text, kEndOfText, capacity));
  if (mark == nullptr || mark == text) {
    text[0] = kEndOfText;
    return;
  }
  // For "AB" CR LF "C" and the mark, offset is 5, Length 6 and LineCount 2; bytes after the mark
  // are not counted.
  const auto offset = static_cast<std::size_t>(mark - text);
  buffer.Length = static_cast<std::uint32_t>(offset + 1);
  buffer.LineCount = 1 + CountLineBreaks(text, offset);
}

std::uint8_t SaveTextBuffer(TextBuffer& buffer, std::string_view file_name, bool make_backup) {
  if (make_backup) MakeBackup(file_name);
  platform::FileHandle file = platform::kNoHandle;
  if (platform::CreateFile(file_name, file) != platform::kDosOk) return kSaveCannotCreate;
  std::uint32_t done = 0;
  const std::uint16_t wrote = buffer.Text == nullptr
                                  ? platform::kDosInvalidHandle
                                  : platform::WriteFile(file, buffer.Text, buffer.Length, done);
  // DOS reports a full disk as a successful write of fewer bytes, so the count is checked besides
  // the status. Modified keeps its value on this path.
  if (wrote != platform::kDosOk || done < buffer.Length) {
    platform::CloseFile(file);
    return kSaveWriteFailed;
  }
  if (platform::CloseFile(file) != platform::kDosOk) return kSaveCloseFailed;
  buffer.Modified = false;
  return kSaved;
}

}  // namespace zamp::viewer
