// Runs the whole update program on a headless screen with scripted keys, for
// the tests that check a run from start to end in a child process.
//
//   update_driver [--root HOSTDIR] [--program DOSPATH] [--keys LIST]
//                 [--screens FILE] [--after K=LIST]... [--kill-after K]
//                 [--signal-after K=SIGNO] [--fail KIND,N,ERRNO[,PART]]...
//                 [--signal-at KIND,N,SIGNO[,PART]] [--call-log FILE]
//
// --root maps drive C: to HOSTDIR (the working directory must lie inside);
// --program is the path the program reports as its own. --keys gives the
// keys handed out, one each time the program waits for one: key codes, or
// "enter", "esc", "ctrl-y", or "t=TEXT" for the characters of TEXT; a wait
// after the last key ends the driver with exit code 99. --after K=LIST
// queues keys once member K has been processed (before the loop looks for
// Esc); --kill-after K sends SIGKILL to the driver itself there, and
// --signal-after K=SIGNO any other signal. --screens appends the screen
// (platform::ScreenDump) at every key wait and after every member to FILE,
// each dump after a line "=== wait N" or "=== member K". --timing appends a
// line "K MICROSECONDS" per member to FILE: the time since the previous
// member was done (for the first, since the path question was answered).
// --fail makes the Nth file service call of KIND (open, create, read, write,
// truncate, flush, close, erase, rename, link, flush-dir; counted from the
// start, and only calls on a name holding PART, in any case, when PART is
// given) fail with the host error ERRNO; --signal-at sends SIGNO to the
// driver itself just before such a call. --call-log appends a line
// "KIND NAME [NEW_NAME]" per file service call to FILE.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/screen/bios_keyboard.h"
#include "platform/files/dos_files_drive.h"
#include "platform/files/file_faults.h"
#include "platform/run_time/exit_chain.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/screen_dump.h"
#include "scripted_keys.h"
#include "update/update_run.h"

namespace {

using zamp::testing::DumpScreen;
using zamp::testing::ParseScriptKeys;
using zamp::testing::ScriptState;

std::map<int, std::vector<std::uint16_t>> g_after;
std::map<int, int> g_signal_after;
std::FILE* g_timing = nullptr;
std::chrono::steady_clock::time_point g_last;

// A chosen file service call: the Nth of its kind on a name holding `part`.
struct CallPoint {
  zamp::platform::FileCall call{};
  int nth = 0;
  int value = 0;  // the errno to fail with, or the signal to send
  std::string part;
  int seen = 0;
};
std::vector<CallPoint> g_failures;
std::vector<CallPoint> g_signals;
int g_call_log = -1;

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// "KIND,N,VALUE[,PART]"
CallPoint ParseCallPoint(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    fields.push_back(text.substr(start, comma - start));
  }
  fields.push_back(text.substr(start));
  CallPoint point;
  bool known = false;
  for (int kind = 0; kind < zamp::platform::kFileCallKinds; ++kind) {
    const auto call = static_cast<zamp::platform::FileCall>(kind);
    if (zamp::platform::FileCallName(call) == fields[0]) {
      point.call = call;
      known = true;
    }
  }
  if (!known || fields.size() < 3) {
    std::fprintf(stderr, "update_driver: bad call point %s\n", text.c_str());
    std::_Exit(2);
  }
  point.nth = std::stoi(fields[1]);
  point.value = std::stoi(fields[2]);
  if (fields.size() > 3) point.part = Upper(fields[3]);
  return point;
}

bool Reached(CallPoint& point, zamp::platform::FileCall call, std::string_view name) {
  if (point.call != call) return false;
  if (!point.part.empty() && Upper(name).find(point.part) == std::string::npos) return false;
  return ++point.seen == point.nth;
}

void OnFileCall(zamp::platform::FileCall call, std::string_view name, std::string_view new_name) {
  if (g_call_log >= 0) {
    std::string line = std::string(zamp::platform::FileCallName(call)) + " " + std::string(name);
    if (!new_name.empty()) line += " " + std::string(new_name);
    line += "\n";
    (void)!::write(g_call_log, line.data(), line.size());
  }
  for (CallPoint& point : g_signals) {
    if (Reached(point, call, name)) raise(point.value);
  }
  // Set for this very call: the observer is asked before the call is made.
  for (CallPoint& point : g_failures) {
    if (Reached(point, call, name)) zamp::platform::FailFileCall(call, 1, point.value);
  }
}

void OnWait() {
  zamp::testing::HandOutKey();
  g_last = std::chrono::steady_clock::now();
}

void OnMember(std::uint16_t counter) {
  if (g_timing != nullptr) {
    const auto now = std::chrono::steady_clock::now();
    std::fprintf(g_timing, "%u %lld\n", static_cast<unsigned>(counter),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now - g_last).count()));
    g_last = now;
  }
  DumpScreen("member " + std::to_string(counter));
  const auto sig = g_signal_after.find(counter);
  if (sig != g_signal_after.end()) raise(sig->second);
  const auto keys = g_after.find(counter);
  if (keys != g_after.end()) {
    for (const std::uint16_t k : keys->second) zamp::platform::InjectKey(k);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& flag = args[i];
    const std::string& value = args[i + 1];
    if (zamp::testing::TakeScriptOption(flag, value)) {
      continue;
    } else if (flag == "--program") {
      zamp::platform::SetProgramPath(value);
    } else if (flag == "--timing") {
      g_timing = std::fopen(value.c_str(), "w");
      if (g_timing != nullptr) std::setvbuf(g_timing, nullptr, _IOLBF, 0);
    } else if (flag == "--after") {
      const std::size_t eq = value.find('=');
      g_after[std::stoi(value.substr(0, eq))] = ParseScriptKeys(value.substr(eq + 1));
    } else if (flag == "--kill-after") {
      g_signal_after[std::stoi(value)] = SIGKILL;
    } else if (flag == "--fail") {
      g_failures.push_back(ParseCallPoint(value));
    } else if (flag == "--signal-at") {
      g_signals.push_back(ParseCallPoint(value));
    } else if (flag == "--call-log") {
      g_call_log = ::open(value.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    } else if (flag == "--signal-after") {
      const std::size_t eq = value.find('=');
      g_signal_after[std::stoi(value.substr(0, eq))] = std::stoi(value.substr(eq + 1));
    } else {
      std::fprintf(stderr, "update_driver: unknown option %s\n", flag.c_str());
      return 2;
    }
  }
  ScriptState().driver = "update_driver";
  zamp::platform::SetFileCallObserver(&OnFileCall);
  zamp::platform::StartHeadless();
  zamp::platform::SetIdleHook(&OnWait);
  zamp::update::SetMemberObserver(&OnMember);
  zamp::update::StartModules();
  zamp::update::UpdateRun();
  zamp::platform::Halt(0);
}
