#pragma once
// The keys and screen dumps of a whole program run on a headless screen, for
// the drivers the run tests start as child processes (update_driver,
// browser_driver).
//
// Keys are handed out one each time the program waits for one: key codes,
// or "enter", "esc", "ctrl-y", or "t=TEXT" for the characters of TEXT. Keys
// joined by "+" ("enter+esc") are handed out at the same wait, so the second
// is already typed while the program works on the first. A wait after the
// last key ends the driver with exit code 99. With a screens file
// set, the screen (platform::ScreenDump) is appended to it at every key wait,
// after a line "=== wait N".
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/dos_files_drive.h"
#include "platform/screen/bios_keyboard.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/screen_dump.h"

namespace zamp::testing {

inline std::uint16_t ScriptKeyWord(unsigned code) {
  return code >= 128 ? static_cast<std::uint16_t>((code - 128) << 8) : static_cast<std::uint16_t>(code);
}

// Key words in their order; `joined`, when given, marks each key that goes
// out with the one before it.
inline std::vector<std::uint16_t> ParseScriptKeys(const std::string& list, std::vector<bool>* joined = nullptr) {
  std::vector<std::uint16_t> keys;
  std::size_t start = 0;
  bool with_previous = false;
  while (start <= list.size()) {
    const std::size_t before = keys.size();
    std::size_t end = list.find_first_of(",+", start);
    if (end == std::string::npos) end = list.size();
    const std::string token = list.substr(start, end - start);
    if (token == "enter") {
      keys.push_back(13);
    } else if (token == "esc") {
      keys.push_back(27);
    } else if (token == "ctrl-y") {
      keys.push_back(25);
    } else if (token.rfind("t=", 0) == 0) {
      for (const char c : token.substr(2)) keys.push_back(ScriptKeyWord(static_cast<unsigned char>(c)));
    } else if (!token.empty()) {
      keys.push_back(ScriptKeyWord(static_cast<unsigned>(std::stoul(token))));
    }
    if (joined != nullptr) {
      for (std::size_t k = before; k < keys.size(); ++k) joined->push_back(with_previous && k == before);
    }
    with_previous = end < list.size() && list[end] == '+';
    start = end + 1;
  }
  return keys;
}

struct KeyScriptState {
  std::vector<std::uint16_t> keys;
  std::vector<bool> joined;  // keys[i] goes out with keys[i - 1]
  std::size_t next = 0;
  std::string screens;  // the dump file; none when empty
  int waits = 0;
  const char* driver = "driver";
};

inline KeyScriptState& ScriptState() {
  static KeyScriptState state;
  return state;
}

inline void DumpScreen(const std::string& heading) {
  const KeyScriptState& s = ScriptState();
  if (s.screens.empty()) return;
  std::ofstream out(s.screens, std::ios::app | std::ios::binary);
  out << "=== " << heading << "\n" << platform::ScreenDump();
}

// The idle hook: dumps the screen and hands out the next key.
inline void HandOutKey() {
  KeyScriptState& s = ScriptState();
  DumpScreen("wait " + std::to_string(++s.waits));
  if (s.next >= s.keys.size()) {
    std::fprintf(stderr, "%s: the program waits for a key after the last scripted one\n", s.driver);
    std::_Exit(99);
  }
  platform::InjectKey(s.keys[s.next++]);
  while (s.next < s.keys.size() && s.joined[s.next]) platform::InjectKey(s.keys[s.next++]);
}

// The options every driver takes: --root HOSTDIR maps drive C: to it,
// --keys LIST and --screens FILE as above. False for any other flag.
inline bool TakeScriptOption(const std::string& flag, const std::string& value) {
  if (flag == "--root") {
    platform::SetDriveRoot(value);
  } else if (flag == "--keys") {
    ScriptState().joined.clear();
    ScriptState().keys = ParseScriptKeys(value, &ScriptState().joined);
  } else if (flag == "--screens") {
    ScriptState().screens = value;
  } else {
    return false;
  }
  return true;
}

}  // namespace zamp::testing
