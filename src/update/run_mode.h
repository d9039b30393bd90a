#pragma once
// How the command line asked the update run to go: today's run (no options)
// by default, or with the collection directory given, without a screen
// (batch), or without changing anything (dry run).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zamp::update {

struct RunMode {
  // The collection directory given in advance: the path question is not
  // asked. A host or DOS path, as the question would take it.
  std::optional<std::string> collection;
  // No screen, no keys: changes as lines on standard output, fatal messages
  // on standard error, no closing viewer.
  bool batch = false;
  // The run on a copy of the archives it would touch, in a scratch folder
  // of its own: the lines tell what the run would do; nothing else changes.
  bool dry_run = false;
};

extern RunMode Mode;

// What the run changes in the collection, told as it happens; batch mode
// prints it. Archive names are file names in the collection directory
// ("CRC.ZMP"), texts are code page 437.
class ChangeReport {
 public:
  virtual ~ChangeReport() = default;
  virtual void Deleted(std::string_view archive, std::string_view member, std::uint32_t key) = 0;
  virtual void Added(std::string_view archive, std::string_view member, std::uint32_t key,
                     std::string_view subject) = 0;
  // The key is in the archive already, as `member`.
  virtual void Present(std::string_view archive, std::string_view member, std::uint32_t key,
                       std::string_view subject) = 0;
  // A file of the category's name that is no collection archive: never added to.
  virtual void NotAnArchive(std::string_view archive) = 0;
  // The collection directory given is none: nothing changes.
  virtual void NoDirectory(std::string_view dir) = 0;
};

// None by default.
void SetChangeReport(ChangeReport* report);
ChangeReport* Changes();

}  // namespace zamp::update
