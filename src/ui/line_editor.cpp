#include "ui/line_editor.h"

#include <algorithm>

#include "platform/screen/video.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "util/strings.h"

namespace zamp::ui {
namespace {

constexpr char kEndModeMark = '~';

bool IsSlot(char c) { return c == '!' || c == '#' || c == '*' || c == '@'; }

bool IsPrintable(std::uint8_t k) {
  // Cursor key codes (199 to 211) fall in the gap between the last two ranges, so one that Handle
  // has no case for, such as PgUp at 201, is ignored instead of typed.
  return (k >= 32 && k <= 126) || (k >= 128 && k <= 168) || (k >= 224 && k <= 239);
}

bool InRange(std::uint8_t ch, char low, char high) { return ch >= low && ch <= high; }

// The editing state of one EditLine call. Columns (cur, home) count from 1
// within the picture; pos is the number of text characters before the cursor.
class LineEditor {
 public:
  LineEditor(std::string& text, int row, int col, Attr colour, std::string_view picture,
             std::size_t capacity)
      : text_(text), row_(row), col_(col), colour_(colour), picture_(picture), capacity_(capacity) {
    if (text_.size() > capacity_) text_.resize(capacity_);
    // Taken after the cut to capacity, so Ctrl+R restores the shortened text.
    entry_text_ = text_;
    while (picture_.find(kEndModeMark) != std::string::npos) {
      end_mode_ = true;
      picture_.erase(picture_.find(kEndModeMark), 1);
      picture_ = util::StripLeading(util::StripTrailing(picture_));
    }
    Start();
  }

  // Sets up the field for the current text and draws it.
  void Start() {
    if (picture_.empty()) {
      // The default picture stays in picture_, so the Start that follows Ctrl+R keeps the field
      // length found at entry.
      picture_.assign(std::min(text_.size(), kDefaultPictureMax), '#');
    }
    max_len_ = static_cast<int>(picture_.size());
    // The window's right edge counted from 0, minus 1.
    width_ = std::min(max_len_, platform::WindowRight - 2);
    if (end_mode_) {
      MoveToEnd();
      home_ = NextSlot(0);
    } else {
      pos_ = 0;
      cur_ = (max_len_ > 0 && IsSlot(picture_[0])) ? 1 : NextSlot(0);
      home_ = cur_;
    }
    Draw();
  }

  std::uint8_t Run(const util::CharSet& allowed, const util::CharSet& terminators, int char_class) {
    std::uint8_t k = 0;
    for (;;) {
      SetCursorPosition(row_, std::min(col_ + cur_ - 1, col_ + width_ - 1));
      k = ReadKey();
      // Counted before Handle runs, so keys_ is 1 while the first key is handled; refused and
      // cursor keys count too.
      ++keys_;
      if (terminators[Upper(k)]) break;
      Handle(k, allowed, char_class);
    }
    Draw();
    return Upper(k);
  }

 private:
  static std::uint8_t Upper(std::uint8_t k) {
    return static_cast<std::uint8_t>(util::UpperChar(static_cast<char>(k)));
  }

  // The first column after c that is a slot, or the first column >= MaxLen.
  int NextSlot(int c) const {
    // From the last column this gives max_len_ + 1, the position behind the field, where Type
    // refuses characters.
    int n = c + 1;
    while (n < max_len_ && !IsSlot(picture_[n - 1])) ++n;
    return n;
  }

  std::string Display() const { return util::ApplyMask(text_, picture_); }

  // End mode's cursor: behind the last character the field shows, and past
  // literals up to the text's end.
  void MoveToEnd() {
    pos_ = std::min(static_cast<int>(text_.size()), max_len_);
    const std::string display = Display();
    // With picture "##/##" and text "12" the field shows "12/", so cur_ becomes 4, the next slot,
    // while pos_ is 2.
    cur_ = static_cast<int>(util::StripTrailing(display).size()) + 1;
    while (cur_ < pos_ && cur_ <= static_cast<int>(display.size()) && cur_ <= max_len_ &&
           display[cur_ - 1] == picture_[cur_ - 1]) {
      ++cur_;
    }
  }

  // Back one column, then on to a slot or home.
  void MoveBack() {
    if (cur_ > 1) --cur_;
    while (cur_ > home_ && cur_ > 1 && !IsSlot(picture_[cur_ - 1])) --cur_;
  }

  void Draw() const {
    if (width_ <= 0) return;
    // A field narrower than its picture scrolls to keep the cursor on its last column: width 78 of
    // 100 with cur_ at 90 shows columns 13 to 90. When the whole picture fits, the extra 1 is left
    // out so that cur_ at max_len_ + 1 does not shift the display.
    const int first = std::max(1, cur_ + (max_len_ != width_ ? 1 : 0) - width_);
    const std::string display = Display();
    const std::string_view from =
        first - 1 < static_cast<int>(display.size()) ? std::string_view(display).substr(first - 1) : "";
    WriteAt(row_, col_, colour_, util::FitLeft(from, width_));
  }

  void Handle(std::uint8_t k, const util::CharSet& allowed, int char_class) {
    switch (k) {
      case kKeyLeft:
      case kKeyCtrlS:
        if (pos_ > 0) {
          --pos_;
          MoveBack();
          Draw();
        }
        return;
      case kKeyRight:
      case kKeyCtrlD:
        if (pos_ < static_cast<int>(text_.size())) {
          ++pos_;
          cur_ = NextSlot(cur_);
          Draw();
        }
        return;
      case kKeyHome:
      case kKeyCtrlA:
        pos_ = 0;
        cur_ = home_;
        Draw();
        return;
      case kKeyEnd:
      case kKeyCtrlF:
        MoveToEnd();
        Draw();
        return;
      case kKeyDel:
      case kKeyCtrlG:
        if (pos_ < static_cast<int>(text_.size())) text_.erase(static_cast<std::size_t>(pos_), 1);
        Draw();
        return;
      case kKeyBackspace:
        if (pos_ > 0) {
          text_.erase(static_cast<std::size_t>(pos_ - 1), 1);
          --pos_;
          MoveBack();
          Draw();
        }
        return;
      case kKeyCtrlR:
        text_ = entry_text_;
        // The restored text counts as untouched again, so a character typed next replaces it; with
        // end mode off, Start puts the cursor on the first slot.
        keys_ = 0;
        end_mode_ = false;
        Start();
        return;
      case kKeyCtrlY:
        pos_ = 0;
        cur_ = home_;
        text_.clear();
        Draw();
        return;
      default:
        if (IsPrintable(k)) Type(k, allowed, char_class);
        return;
    }
  }

  // ClassAccepts may change k and runs after the allowed test, so allowed must hold the character
  // as typed, before any case change. The position limit is waived for the first key because the
  // text is about to be cleared.
  void Type(std::uint8_t k, const util::CharSet& allowed, int char_class) {
    // The cursor must stand in the field, and the text may not reach past
    // the caller's capacity.
    if (cur_ > max_len_ || capacity_ == 0 || !allowed[k] || !ClassAccepts(char_class, k) ||
        (keys_ != 1 && static_cast<std::size_t>(pos_) >= capacity_)) {
      RefusedKeySound();
      return;
    }
    if (keys_ == 1) {
      // The first typed character replaces the value shown at entry.
      WriteAt(row_, col_, colour_, std::string(static_cast<std::size_t>(std::max(width_, 0)), ' '));
      text_.clear();
      pos_ = 0;
      cur_ = home_;
    }
    if (!text_.empty() && (static_cast<int>(text_.size()) == max_len_ || text_.size() >= capacity_)) {
      // A full text loses its last character to make room: with three slots, "ABC" and the cursor
      // on B, typing X gives "AXB".
      text_.pop_back();
    }
    // Dropping the last character can leave pos_ one past the end, which insert would reject by
    // throwing.
    pos_ = std::min(pos_, static_cast<int>(text_.size()));
    text_.insert(static_cast<std::size_t>(pos_), 1, static_cast<char>(k));
    ++pos_;
    cur_ = NextSlot(cur_);
    Draw();
  }

  std::string& text_;
  std::string entry_text_;
  const int row_;
  const int col_;
  const Attr colour_;
  std::string picture_;
  const std::size_t capacity_;
  bool end_mode_ = false;
  int max_len_ = 0;
  int width_ = 0;
  int pos_ = 0;
  int cur_ = 1;
  int home_ = 1;
  int keys_ = 0;
};

}  // namespace

bool ClassAccepts(int char_class, std::uint8_t& ch) {
  switch (char_class) {
    case kClassLetters:
      return ch == ' ' || ch >= 'A';
    case kClassUpper:
      ch = static_cast<std::uint8_t>(util::UpperChar(static_cast<char>(ch)));
      return true;
    case kClassLower:
      if (InRange(ch, 'A', 'Z')) ch = static_cast<std::uint8_t>(ch - 'A' + 'a');
      return true;
    case kClassInteger:
      return ch == '-' || InRange(ch, '0', '9');
    case kClassDecimal:
      return ch == '-' || ch == '.' || InRange(ch, '0', '9');
    case kClassDate:
      return ch == '-' || ch == '/' || InRange(ch, '0', '9');
    case kClassTime:
      return InRange(ch, '0', '9') || ch == ':' || ch == 'A' || ch == 'M' || ch == 'P' ||
             ch == 'a' || ch == 'm' || ch == 'p';
    default:
      return true;
  }
}

void EditLine(std::string& text, int row, int col, const util::CharSet& allowed,
              const util::CharSet& terminators, Attr colour, std::string_view picture,
              int char_class, std::uint8_t& key, std::size_t capacity) {
  // TextColour is platform state that outlives this call, so the previous value is put back on
  // return.
  const std::uint8_t saved_colour = platform::TextColour;
  platform::TextColour = colour;
  LineEditor editor(text, row, col, colour, picture, capacity);
  key = editor.Run(allowed, terminators, char_class);
  platform::TextColour = saved_colour;
}

}  // namespace zamp::ui
