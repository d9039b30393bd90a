#pragma once
// A block of text held in memory, ended by the end-of-text mark Ctrl-Z, with
// its length and line count, and able to write itself to a file.
//
// The update run keeps one TextBuffer: the member loader fills its block with
// one snippet at a time and the merge saves it as a numbered file. The record
// also carries the settings of an editing view; they are stored and kept but
// nothing here acts on them.
//
// Lengths and positions are 32-bit, so a block holds a whole member of any
// size memory allows.
#include <cstdint>
#include <string_view>

namespace zamp::viewer {

inline constexpr std::uint8_t kEndOfText = 0x1A;  // Ctrl-Z
inline constexpr std::int16_t kNoEditLimit = 32767;  // Limit when the caller gives 0 or less

// Status bytes of SaveTextBuffer.
inline constexpr std::uint8_t kSaved = 0;
inline constexpr std::uint8_t kSaveCannotCreate = 6;
inline constexpr std::uint8_t kSaveWriteFailed = 7;   // also fewer than Length bytes written
inline constexpr std::uint8_t kSaveCloseFailed = 8;

struct TextBuffer {
  // Screen rectangle of an editing view, 1-based columns and rows.
  std::uint8_t ViewLeft = 0;
  std::uint8_t ViewTop = 0;
  std::uint8_t ViewRight = 0;
  std::uint8_t ViewBottom = 0;
  // The text block. Not owned: the caller allocates and frees it.
  std::uint8_t* Text = nullptr;
  std::uint32_t Capacity = 0;  // bytes of the block
  std::int16_t Limit = kNoEditLimit;
  // Text bytes including the end mark (1 for an empty text). The mark sits
  // at Text[Length - 1] and nowhere before it; Length <= Capacity.
  std::uint32_t Length = 0;
  // 1 plus the number of CR LF pairs before the end mark.
  std::uint32_t LineCount = 0;
  // Editing-view state: lines and byte positions 1 after set-up.
  std::uint32_t TopLine = 1;
  std::uint32_t TopPosition = 1;
  std::uint32_t CaretLine = 1;
  std::uint32_t CaretPosition = 1;
  std::uint8_t CaretColumn = 1;
  std::uint8_t LeftOffset = 0;
  std::uint32_t MarkStart = 1;
  std::uint32_t MarkEnd = 1;
  std::uint8_t TextAttr = 0;     // colour of ordinary characters
  std::uint8_t ControlAttr = 0;  // colour of control characters
  bool InsertMode = false;
  bool IndentMode = false;
  std::uint8_t ViewState = 0;  // 0 after set-up
  bool WordWrap = false;
  // True when the text differs from what was last saved; false after set-up
  // and after a successful save.
  bool Modified = false;
  std::uint8_t ViewByteSetting = 0;   // the member loader gives 8
  std::uint8_t RightMargin = 0;
  std::uint16_t ViewWordSetting = 0;  // the member loader gives 0
};

// Stores the settings and runs CountTextLines on the block. Limit 0 or less
// becomes kNoEditLimit; RightMargin is cut to 127, and 0 gives the view width
// (right - left + 1).
void SetupTextBuffer(TextBuffer& buffer, std::uint8_t left, std::uint8_t top, std::uint8_t right,
                     std::uint8_t bottom, std::uint8_t text_attr, std::uint8_t control_attr,
                     bool insert_mode, bool indent_mode, bool word_wrap, std::uint8_t byte_setting,
                     std::uint16_t word_setting, std::uint8_t right_margin, std::int16_t limit,
                     std::uint32_t capacity, std::uint8_t* text);

// Takes the block and establishes Length and LineCount from its first end
// mark; a block without one within capacity (or starting with it) is the
// empty text, and its first byte becomes the end mark. Resets the view
// positions and Modified.
void CountTextLines(TextBuffer& buffer, std::uint32_t capacity, std::uint8_t* text);

// Writes the first Length bytes (end mark included) to the file, creating or
// truncating it. With make_backup and an existing file, that file first
// becomes NAME.BAK (an older NAME.BAK is erased). Returns kSaved or one of
// the failure bytes above; Modified becomes false only on success.
std::uint8_t SaveTextBuffer(TextBuffer& buffer, std::string_view file_name, bool make_backup);

}  // namespace zamp::viewer
