#pragma once
// A look into the file services for tests: a failure injected at a chosen
// call, and an observer of every call. Both are off until a test turns them
// on; the program itself never does.
//
// An injected failure takes the way a real one would: the service sees the
// host call fail with the chosen errno (ENOSPC on a write is the short write
// of a full disk, EIO on a read the read fault, and so on), so a test of a
// full disk or a failing device runs on any machine.
#include <cstdint>
#include <string_view>

namespace zamp::platform {

// The kinds of call that reach the host, one per file service (the open
// ones also counting their creation).
enum class FileCall : std::uint8_t {
  kOpen,            // OpenFile
  kCreate,          // CreateFile, CreateNewFile
  kRead,            // ReadFile
  kWrite,           // WriteFile
  kTruncate,        // TruncateFile
  kFlush,           // FlushFile (fsync of a file)
  kClose,           // CloseFile
  kErase,           // EraseFile
  kRename,          // RenameFile, RenameReplacing
  kLink,            // LinkFile
  kFlushDirectory,  // the fsync of a directory after a rename, a link, a creation
};
inline constexpr int kFileCallKinds = 11;

// "open", "create", "read", ... as the call log writes them.
std::string_view FileCallName(FileCall call);

// The `nth` call of kind `call` from now on (1 = the next one) fails as if
// the host had answered `host_errno`; later calls go through again. nth 0
// takes back what was set for that kind.
void FailFileCall(FileCall call, int nth, int host_errno);
// Takes back every injected failure.
void ClearFileFaults();

// Called before each call reaches the host, with the DOS name it acts on
// (for a call on an open file, the name it was opened under) and, for a
// rename or a link, the new name. nullptr: no observer.
using FileCallObserver = void (*)(FileCall call, std::string_view name, std::string_view new_name);
void SetFileCallObserver(FileCallObserver observer);

namespace detail {
// For the services: tells the observer, and answers the errno the call is to
// fail with (0: none).
int FileCallFault(FileCall call, std::string_view name, std::string_view new_name = {});
}  // namespace detail

}  // namespace zamp::platform
