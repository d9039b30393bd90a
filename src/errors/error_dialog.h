#pragma once
// The error dialog: one modal box that reports an error the program cannot
// handle where it arises, with its source, number, description and the
// advice for the user; an alarm, one key, an optional log record, and then
// either a return to the caller (Retry) or the end of the program (exit code
// 0 through the exit chain, no run-time error line).
//
// The dialog for code 2 with an empty source and action, rows 10 to 19
// (columns 20 to 57; the button lies on the bottom frame, its shadow below):
//
//   ┌───────────── Disk Error ─────────────┐
//   │                                      │
//   │ Error Source      :                  │
//   │ Error Code        :  2 - $0002       │
//   │ Error Description :  File not found  │
//   │                                      │
//   │                                      │
//   │                                      │
//   └─────────Any Key Continues▀───────────┘
//              ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::errors {

struct ErrorRecord {
  std::string source;   // where the error arose (at most 79 characters)
  std::string action;   // advice for the user; empty: no advice line (at most 79)
  bool retry_allowed = false;  // Retry/Abort instead of "Any Key Continues"
  std::uint16_t code = 0;      // 0: the pending error code is used
};

// The one global record, filled by SetErrorSource and by ReportRuntimeError.
extern ErrorRecord GlobalErrorRecord;

// ---- Module state and settings --------------------------------------------------
// The code shown when a record has none; filled from the run-time library's
// exit code when 0, cleared after the key press and by ReportRuntimeError.
extern std::uint16_t PendingErrorCode;
extern bool LogErrors;             // append every shown error to the log; off
extern std::string ErrorLogName;   // "LAST.ERR", relative to the current directory
extern bool InterceptErrors;       // install the hook at start-up; on

// Copies source and action (each cut to 79 characters) into the global
// record, sets RetryAllowed and sets Code to 0.
void SetErrorSource(std::string_view source, std::string_view action, bool retry_allowed);

// What the dialog ended with.
enum class DialogOutcome : std::uint8_t {
  kNothingShown,  // no error code to report: nothing shown, logged or changed
  kRetry,         // RetryAllowed and a key other than "a": back to the caller
  kEnd,           // the program is to end
};

// The dialog for a copy of record, up to the log record: everything ShowError
// does except ending the program.
DialogOutcome RunErrorDialog(const ErrorRecord& record);

// Shows the dialog. Returns only when there was nothing to report or when
// RetryAllowed is set and the user did not choose Abort ("a" or "A");
// otherwise closes every window, shows the cursor and ends the program with
// exit code 0 through the exit chain.
void ShowError(const ErrorRecord& record);

// The interception hook: the pending input/output status (fetched, so
// cleared) becomes the global record's Code, PendingErrorCode is cleared, the
// error address text becomes its Source, and ShowError runs on it. Never asks
// to resume: when ShowError comes back, termination goes on.
bool ReportRuntimeError();

// The dialog's title for a locus.
std::string_view ErrorTitle(std::uint8_t locus);

// Start-up, after the interception and the screen: SetErrorSource ("", "",
// false), then SetFatalErrorHook (InterceptErrors, ReportRuntimeError).
void StartErrorDialog();

}  // namespace zamp::errors
