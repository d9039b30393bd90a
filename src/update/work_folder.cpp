/*
 * Makes, addresses and clears the update run's work folder through DOS file calls, keeping no
 * state between calls.
 */
#include "update/work_folder.h"

#include "platform/files/dos_files.h"
#include "util/file_checks.h"

namespace zamp::update {

namespace {

bool IsMemberFileName(std::string_view name) {
  if (name.size() != 8 || name.substr(4) != ".PAS") return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

}  // namespace

std::uint16_t MakeWorkFolder() {
  const std::uint16_t s = platform::MakeDirectory(kWorkFolder);
  // The create call also fails when the folder is already there, so an existing directory counts
  // as success; otherwise the error status stands.
  if (s != 0 && util::PathIsDirectory(kWorkFolder)) return 0;
  return s;
}

std::string WorkFile(std::string_view name) { return std::string(kWorkFolder) + "\\" + std::string(name); }

void RemoveWorkFolder() {
  platform::FindRecord found;
  for (std::uint16_t s = platform::FindFirst(WorkFile("????.PAS"), 0, found); s == 0; s = platform::FindNext(found)) {
    // The mask also finds names such as AB12.PAS, so the digits are checked before anything is
    // erased.
    if (IsMemberFileName(found.name)) platform::EraseFile(WorkFile(found.name));
  }
  if (util::PathIsDirectory(kWorkFolder)) platform::RemoveDirectory(kWorkFolder);
}

}  // namespace zamp::update
