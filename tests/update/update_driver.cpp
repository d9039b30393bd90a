// Runs the whole update program on a headless screen with scripted keys, for
// the tests that check a run from start to end in a child process.
//
//   update_driver [--root HOSTDIR] [--program DOSPATH] [--keys LIST]
//                 [--screens FILE] [--after K=LIST]... [--kill-after K]
//                 [--signal-after K=SIGNO]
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
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/screen/bios_keyboard.h"
#include "platform/files/dos_files_drive.h"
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
    } else if (flag == "--signal-after") {
      const std::size_t eq = value.find('=');
      g_signal_after[std::stoi(value.substr(0, eq))] = std::stoi(value.substr(eq + 1));
    } else {
      std::fprintf(stderr, "update_driver: unknown option %s\n", flag.c_str());
      return 2;
    }
  }
  ScriptState().driver = "update_driver";
  zamp::platform::StartHeadless();
  zamp::platform::SetIdleHook(&OnWait);
  zamp::update::SetMemberObserver(&OnMember);
  zamp::update::StartModules();
  zamp::update::UpdateRun();
  zamp::platform::Halt(0);
}
