#include "update/batch_mode.h"

#include <cstdio>
#include <string>

#include "errors/error_dialog.h"
#include "platform/run_time/exit_chain.h"
#include "platform/screen/cp437.h"
#include "platform/screen/screen_backend.h"
#include "settings/archive_errors.h"
#include "update/run_mode.h"

namespace zamp::update {
namespace {

bool g_output_failed = false;

// A code page 437 text for standard output: printable ASCII as it is, every
// other byte (control bytes included) as the glyph the PC shows, in UTF-8.
std::string Shown(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(c);
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    }
  }
  return out;
}

std::string KeyText(std::uint32_t key) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(key));
  return text;
}

void Print(const std::string& line) {
  // One line at a time, so that a reader of the pipe sees each change when
  // it is made, and a killed run has told every change it made.
  if (std::fputs((line + "\n").c_str(), stdout) < 0 || std::fflush(stdout) != 0) g_output_failed = true;
}

void ToStandardError(std::string_view text) {
  std::fflush(stdout);
  std::fputs(("zamp9502: " + Shown(text) + "\n").c_str(), stderr);
}

class BatchReport : public ChangeReport {
 public:
  void Deleted(std::string_view archive, std::string_view member, std::uint32_t key) override {
    Print(DeletedLine(archive, member, key));
  }
  void Added(std::string_view archive, std::string_view member, std::uint32_t key,
             std::string_view subject) override {
    Print(AddedLine(archive, member, key, subject));
  }
  void Present(std::string_view archive, std::string_view member, std::uint32_t key,
               std::string_view subject) override {
    Print(PresentLine(archive, member, key, subject));
  }
  void NotAnArchive(std::string_view archive) override { Print(NotAnArchiveLine(archive)); }
  void NoDirectory(std::string_view dir) override {
    ToStandardError(std::string(dir) + " is no directory: nothing changed");
  }
};

BatchReport g_report;

// Nothing in a batch run waits for a key; should something ever ask for
// one, the run ends rather than waiting for a key that cannot come.
void NoKeyCanCome() {
  ToStandardError("a key was asked for, which batch mode cannot give");
  platform::Halt(1);
}

// Last of the exit procedures: a run whose lines were lost did not report
// its changes, so it does not end as a success.
void ReportFailedOutput() {
  if (!g_output_failed) return;
  g_output_failed = false;
  std::fputs("zamp9502: standard output failed\n", stderr);
  platform::Halt(1);
}

}  // namespace

std::string DeletedLine(std::string_view archive, std::string_view member, std::uint32_t key) {
  return "deleted " + Shown(archive) + " " + Shown(member) + " key " + KeyText(key);
}

std::string AddedLine(std::string_view archive, std::string_view member, std::uint32_t key,
                      std::string_view subject) {
  return "added " + Shown(archive) + " " + Shown(member) + " key " + KeyText(key) + " \"" + Shown(subject) + "\"";
}

std::string PresentLine(std::string_view archive, std::string_view member, std::uint32_t key,
                        std::string_view subject) {
  return "skipped " + Shown(archive) + " " + Shown(member) + " key " + KeyText(key) + " \"" + Shown(subject) +
         "\" (already present)";
}

std::string NotAnArchiveLine(std::string_view archive) {
  return "skipped " + Shown(archive) + " (not a collection archive)";
}

void StartBatchMode() {
  platform::StartHeadless();
  platform::SetIdleHook(&NoKeyCanCome);
  // A run-time error ends in the library's line on standard error.
  errors::InterceptErrors = false;
  settings::SetFatalMessageOutput(&ToStandardError);
  SetChangeReport(&g_report);
  platform::InsertExitProcedure(&ReportFailedOutput);
}

}  // namespace zamp::update
