/*
 * Keeps one countdown per kind of file call, which FailFileCall arms and FileCallFault steps down
 * on each call of that kind, after reporting the call to the observer.
 */
#include "platform/files/file_faults.h"

#include <array>

namespace zamp::platform {
namespace {

struct Fault {
  int calls_left = 0;  // the failing call is the one that brings it to 0
  int host_errno = 0;
};

std::array<Fault, kFileCallKinds> g_faults{};
FileCallObserver g_observer = nullptr;

}  // namespace

std::string_view FileCallName(FileCall call) {
  // Indexed by the enum value, so the order must match FileCall.
  static constexpr std::array<std::string_view, kFileCallKinds> kNames = {
      "open", "create", "read", "write", "truncate", "flush", "close", "erase", "rename", "link", "flush-dir"};
  return kNames[static_cast<std::size_t>(call)];
}

void FailFileCall(FileCall call, int nth, int host_errno) {
  g_faults[static_cast<std::size_t>(call)] = Fault{nth > 0 ? nth : 0, host_errno};
}

void ClearFileFaults() { g_faults.fill(Fault{}); }

void SetFileCallObserver(FileCallObserver observer) { g_observer = observer; }

namespace detail {

int FileCallFault(FileCall call, std::string_view name, std::string_view new_name) {
  if (g_observer != nullptr) g_observer(call, name, new_name);
  Fault& f = g_faults[static_cast<std::size_t>(call)];
  // Armed with 3, the count goes to 2, 1, 0 and the third call gets the errno; at 0 the first test
  // prevents further decrements, so later calls pass.
  if (f.calls_left == 0 || --f.calls_left > 0) return 0;
  return f.host_errno;
}

}  // namespace detail
}  // namespace zamp::platform
