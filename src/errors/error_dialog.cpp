/*
 * Reports an error in a modal box, waits for a key and either returns to the caller or ends the
 * program. ShowError acts on the outcome of RunErrorDialog, which finds the code, draws the box,
 * reads the key and writes the log. An intercepted run-time error comes in through
 * ReportRuntimeError, which fills the global record and calls ShowError. PendingErrorCode links
 * the paths: it stands in for a record without a code and is cleared after the key press.
 */
#include "errors/error_dialog.h"

#include <algorithm>

#include "errors/error_catalogue.h"
#include "errors/error_log.h"
#include "errors/interception.h"
#include "platform/run_time/exit_chain.h"
#include "platform/run_time/run_time_error.h"
#include "platform/screen/video.h"
#include "ui/buttons.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "ui/window_stack.h"
#include "util/case_tables.h"
#include "util/number_text.h"
#include "util/short_string.h"

namespace zamp::errors {
namespace {

constexpr int kScreenColumns = 80;
constexpr int kTop = 10;
// The label starts 2 columns in, the value 21 after it, and a blank and the frame follow. A
// longest text of 20 gives width 45, left 17 and values from column 40 to 59.
constexpr int kLabelsAndMargins = 25;  // window columns besides the longest text
// The longest text that keeps the window and its shadow (two columns on the
// left, shadow kind 13) on the screen: width 74 puts the window in columns 3
// to 76 and the shadow in 1 and 2.
constexpr std::size_t kLongestText = 49;
constexpr int kShadowColumns = 2;
static_assert((kScreenColumns - static_cast<int>(kLongestText) - kLabelsAndMargins) / 2 >=
              1 + kShadowColumns);

constexpr ui::Attr kFrameColour = 0xB8;
constexpr ui::Attr kLabelColour = 0xB6;
constexpr ui::Attr kValueColour = 0xB8;
constexpr ui::Attr kTitleColour = 0x7E;
constexpr ui::Attr kButtonColour = 0x7E;
constexpr ui::Attr kButtonKeyColour = 0x7F;
constexpr ui::Attr kButtonShadowBase = 0xB6;
constexpr int kFrameStyle = 3;
constexpr int kShadowKind = 13;
constexpr int kExplode = 20;
constexpr int kButtonRow = 18;

void WriteRow(int row, int label_col, std::string_view label, std::string_view value) {
  ui::WriteAt(row, label_col, kLabelColour, label);
  // The labels passed in are 20 characters long, so 21 leaves one blank before the value.
  ui::WriteAt(row, label_col + 21, kValueColour, value);
}

}  // namespace

ErrorRecord GlobalErrorRecord;
std::uint16_t PendingErrorCode = 0;
bool LogErrors = false;
std::string ErrorLogName = "LAST.ERR";
bool InterceptErrors = true;

void SetErrorSource(std::string_view source, std::string_view action, bool retry_allowed) {
  GlobalErrorRecord.source = util::Cut(source, util::kMaxPath);
  GlobalErrorRecord.action = util::Cut(action, util::kMaxPath);
  GlobalErrorRecord.retry_allowed = retry_allowed;
  // 0 makes the next dialog take the pending code instead of one from an earlier error.
  GlobalErrorRecord.code = 0;
}

std::string_view ErrorTitle(std::uint8_t locus) {
  switch (locus) {
    // kLocusDisk has the same value as kLocusUnknown, so this case covers it too.
    case kLocusUnknown:
    case kLocusBlockDevice:
      return " Disk Error ";
    case kLocusNetwork:
      return " Network Error  ";
    case kLocusSerialDevice:
      return " Serial Device Error ";
    case kLocusMemory:
      return " Memory Error ";
    case kLocusNetworkProblem:
      return " Network Problem ";
    case kLocusFileManager:
      return " Filer Problem ";
    default:
      return " Catastrophic Error ";
  }
}

DialogOutcome RunErrorDialog(const ErrorRecord& record) {
  ErrorRecord e = record;
  const std::string address = platform::ErrorAddressText(platform::CurrentErrorAddress());
  if (PendingErrorCode == 0) PendingErrorCode = platform::ExitCode();
  if (e.code == 0) e.code = PendingErrorCode;
  std::uint8_t locus = 0;
  // This also applies when the code is still 0, so a failed system call can be reported though no
  // number was given.
  if (e.code < 98) {
    // The system's own code and locus of its last failed call replace the
    // number the library reported; class and suggested action are not used.
    std::uint8_t error_class = 0;
    std::uint8_t action = 0;
    e.code = ExtendedError(error_class, action, locus);
  }
  if (e.code == 0) return DialogOutcome::kNothingShown;

  std::string description = ErrorText(e.code);
  if (locus == 0) locus = ErrorLocus(e.code);
  platform::HiddenCursor();
  // With blinking on, the top bit of colours such as 0xB8 would make the text blink instead of
  // brightening the background.
  platform::SetBlink(false);

  // Texts too long for the screen are cut, so the window always fits.
  description = util::Cut(description, kLongestText);
  const std::string source = util::Cut(e.source, kLongestText);
  const std::string advice = util::Cut(e.action, kLongestText);
  const int longest = static_cast<int>(std::max({advice.size(), source.size(), description.size()}));
  const int width = longest + kLabelsAndMargins;
  const int left = (kScreenColumns - width) / 2;
  const int label_col = left + 2;
  // Without advice the frame ends on row 18, where the button lies; with it, on row 20.
  const int height = advice.empty() ? 9 : 11;

  ui::OpenWindow(kTop, left, height, width, kFrameColour, kFrameColour, kFrameStyle, kShadowKind,
                 kExplode);
  ui::WriteWindowTitle(ui::kBorderTop, ui::kAlignCentre, kTitleColour, ErrorTitle(locus));
  WriteRow(12, label_col, "Error Source      : ", source);
  WriteRow(13, label_col, "Error Code        : ",
           util::FormatNumber(e.code, 0, false) + " - $" + util::HexDigits(e.code, 4));
  WriteRow(14, label_col, "Error Description : ", description);
  if (!advice.empty()) WriteRow(16, label_col, "Action To Take    : ", advice);
  if (e.retry_allowed) {
    ui::DrawShadowedLabel(kButtonRow, 30, kButtonColour, kButtonShadowBase, kButtonKeyColour,
                          "\x01R\x01" "etry");
    // The literals are split because a hex escape takes in every hex digit that follows: \x01A
    // would be one character.
    ui::DrawShadowedLabel(kButtonRow, 40, kButtonColour, kButtonShadowBase, kButtonKeyColour,
                          "\x01" "A\x01" "bort");
  } else {
    ui::DrawShadowedLabel(kButtonRow, 30, kButtonColour, kButtonShadowBase, kButtonKeyColour,
                          "Any Key \x01" "C\x01" "ontinues");
  }
  for (int i = 0; i < 3; ++i) {
    ui::ErrorSound();
    platform::Delay(100);
  }
  const char key = util::LowerChar(static_cast<char>(ui::ReadKey()));

  PendingErrorCode = 0;
  ui::CloseWindow();
  platform::SetBlink(true);
  // Logs the record's source rather than the one cut for the screen, and the code as shown.
  if (LogErrors) AppendErrorLog(ErrorLogName, e.source, e.code, address);
  return e.retry_allowed && key != 'a' ? DialogOutcome::kRetry : DialogOutcome::kEnd;
}

void ShowError(const ErrorRecord& record) {
  if (RunErrorDialog(record) != DialogOutcome::kEnd) return;
  ui::CloseAllWindows();
  platform::NormalCursor();
  platform::Halt(0);
}

bool ReportRuntimeError() {
  GlobalErrorRecord.code = platform::IoResult();
  // With this cleared, an input/output status of 0 leads the dialog to the run-time library's exit
  // code rather than to an old pending one.
  PendingErrorCode = 0;
  GlobalErrorRecord.source = platform::ErrorAddressText(platform::CurrentErrorAddress());
  ShowError(GlobalErrorRecord);
  return false;
}

void StartErrorDialog() {
  SetErrorSource("", "", false);
  SetFatalErrorHook(InterceptErrors, ReportRuntimeError);
}

}  // namespace zamp::errors
