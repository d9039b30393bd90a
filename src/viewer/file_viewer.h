#pragma once
// The full-screen viewer for a text file of any size: a scrolling text
// window whose lines come from a paged text file, with a status row, a help
// window, a search prompt, hexadecimal and strip modes, printing,
// auto-scroll and a play-through of the file on the ANSI text device.
//
// The update run shows its closing text with
//   ViewFile("NEWFOR.311", "", 15, 7, 14, 14, 15, 0, true);
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "viewer/paged_text_file.h"
#include "viewer/text_scroller.h"

namespace zamp::viewer {

// The viewer reads its file in blocks of this many bytes.
inline constexpr std::uint32_t kViewerBlockBytes = 8192;
// The last answer given at a viewer prompt, offered again at the next one;
// empty at program start. It holds as many characters as the prompt's field
// takes (50 beside "Search for: "), so no answer is ever cut.
inline constexpr std::size_t kViewerAnswerCapacity = 50;
extern std::string ViewerAnswer;

// Milliseconds between two lines of the ANSI display when a viewer opens.
inline constexpr std::uint16_t kAnsiStartDelay = 50;

class FileViewer : public TextScroller {
 public:
  enum class OpenResult {
    kOpened,
    kNoMemory,   // the line buffer or the line index could not be had
    kFileError,  // the file could not be opened or read; the viewer is closed again
  };

  // Opens the window on the rectangle (the last screen row is kept for the
  // status row), reads and indexes the file and initialises the scroller on
  // the text rectangle. The colours: a text rows, help text and frame, ANSI
  // display, prompt box; b fills; c titles; d and e the status row, d also
  // messages. Draws no line yet.
  OpenResult OpenViewer(int left, int top, int right, int bottom, std::uint8_t a, std::uint8_t b,
                        std::uint8_t c, std::uint8_t d, std::uint8_t e, bool plain_layout,
                        std::uint32_t buffer_bytes, std::string_view file_name,
                        std::string_view title, TextKind kind = TextKind::kDos);
  // Closes the window and the file.
  void CloseViewer();

  // True when one of the first 20 lines holds ESC "[".
  bool StartsWithAnsi();

  // Replaced operations (slots 0, 3, 4, 6, 7 and 9).
  std::string GetLine(std::int32_t n) override;
  void DrawStatus() override;
  void ShowHelp() override;
  std::string AskValue(std::string_view prompt) override;
  void StatusMessage(std::string_view text, bool alert) override;
  void AnsiView() override;
  // The search loop straight on the file's blocks (viewer_search_scan.cpp).
  std::int32_t FindMatch(std::int32_t from) override;

  std::unique_ptr<PagedTextFile> Lines;
  int StatusRow = 1;
  int StatusColumn = 1;
  std::uint8_t ColourA = 0, ColourB = 0, ColourC = 0, ColourD = 0, ColourE = 0;
  std::uint16_t AnsiDelay = kAnsiStartDelay;
  bool PlainLayout = false;
  // The status that made opening fail (kFileError); 0 otherwise.
  std::int16_t OpenStatus = kBlocksOk;

 private:
  bool window_open_ = false;
};

// Shows the file until the user presses Esc, then puts the screen back as it
// was. The title defaults to the file name (upper-cased); `unused` is taken
// and ignored. When the viewer cannot get its memory, "Not enough memory." is
// written to standard output and the program ends with exit code 1.
// `block_bytes` is the block the file is read in (see kViewerBlockBytes),
// `kind` how its line ends are found. Answers 0 when the file was shown, else
// the status the viewer met opening it (and reported in its status row).
std::int16_t ViewFile(std::string_view file_name, std::string_view title, std::uint8_t a,
                      std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint8_t e,
                      std::uint8_t unused, bool plain_layout,
                      std::uint32_t block_bytes = kViewerBlockBytes, TextKind kind = TextKind::kDos);

}  // namespace zamp::viewer
