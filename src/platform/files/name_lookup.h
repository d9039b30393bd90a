#pragma once
// The case-insensitive lookup of DOS names in host directories, and what it
// remembers between calls; internal to the file services.
//
// Each name of a path is matched against its host directory: the name as the
// program spells it (its DOS name) when it exists so, else the first host
// name in byte order with the same DOS name. Two things are remembered so a
// lookup costs what it must:
// - the directories on the way already resolved (a DOS directory path and
//   its host path): a path inside one starts from there, with no call for
//   the names above it. A lookup that finds such a directory gone falls back
//   to resolving the whole path again.
// - the names of a directory, once it has been read while settled (see
//   name_lookup.cpp): a name that is not there under its own spelling then
//   costs a status call of the directory instead of reading it. The
//   program's own changes (files made, erased, renamed, linked) update the
//   kept names; any other change shows in the directory's change time.
// A name whose exact spelling exists costs one call.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::platform::detail {

// The host path of the expanded DOS path `full` ("C:\HOME\ALICE\CRC.ZMP")
// below the host directory `root` ("" for "/"): status 0, 3 when a
// directory on the way is missing or no directory, 5 when one may not be
// searched. A last name that does not exist keeps the program's spelling.
std::uint16_t ResolveHostPath(const std::string& root, const std::string& full, std::string& host_path);

// The host spelling of the DOS name `name` in the host directory `dir` ("" for
// "/") by the lookup rule: status 0 with the spelling, empty when there is
// none; the failure when the directory cannot be searched, read or found.
std::uint16_t FindSpellingIn(const std::string& dir, const std::string& name, std::string& spelling);

// Whether a host path is a directory: 0, 3 when it is something else or not
// there, 5 when the way to it may not be searched.
std::uint16_t HostDirectoryStatus(const std::string& host);

// A directory the program has just made: its names (none) are known
// without reading it, and kept as the program's own changes go on.
void KeepNamesOfNewDirectory(const std::string& host_dir);

// The program's own change of the names of a host directory, so the kept
// names follow it: construct before the change (it checks that the kept names
// are still the directory's, else drops them), then report what the change
// did; a change that failed, or that was not reported, drops them.
class OwnNameChange {
 public:
  explicit OwnNameChange(const std::string& host_path);
  ~OwnNameChange();
  OwnNameChange(const OwnNameChange&) = delete;
  OwnNameChange& operator=(const OwnNameChange&) = delete;
  // The name of `host_path` now exists, or no longer does.
  void Added();
  void Removed();

 private:
  std::string dir_;
  std::string name_;
  bool kept_ = false;
  bool reported_ = false;
};

}  // namespace zamp::platform::detail
