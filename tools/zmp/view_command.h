#pragma once
// zmp v: a text file, or a member of a snippet archive, in the full-screen
// viewer the update program shows its closing text with.
//
// The command works in two steps, so that the tests can drive the second on
// a headless screen: PrepareView, before the screen starts, finds out what
// the operands name and checks the member to show; ShowView then runs the
// viewer (or the pick list of the matching members) on whatever screen is
// active.
#include <string>
#include <vector>

#include "archive/member_list.h"
#include "zmp/archive_access.h"
#include "zmp/command_line.h"

namespace zamp::zmp {

// What zmp v shows. Holds the archive open (and the copy of a package an
// update program carries) while the members are shown.
struct ViewJob {
  std::string host;   // the operand as given
  std::string title;  // code page 437: the file's name as given, or the archive's
  bool archive = false;
  // A text file: the name the viewer opens (a DOS name, or the descriptor's
  // path under /proc when the file was opened here by its host path).
  std::string viewer_name;
  int file_fd = -1;
  // An archive: its DOS name and the members the masks select, in file order.
  ReadableArchive source;
  Directory dir;
  std::vector<const archive::MemberEntry*> members;

  ViewJob() = default;
  ~ViewJob();
  ViewJob(const ViewJob&) = delete;
  ViewJob& operator=(const ViewJob&) = delete;
};

// Before the screen starts: a text file, or an archive (a file whose first
// member header the archive module finds, a *.ZMP, or an update program
// carrying a package). With one member to show, that member is extracted
// once to check it. False after reporting on standard error: the command
// then ends with exit code 1 and nothing has been written anywhere.
bool PrepareView(const CommandLine& line, ViewJob& job);

// Runs on the active screen: the viewer on the file or the one member, or
// the pick list of the members. The exit code; for 1, `error` holds what to
// report once the screen is put back.
int ShowView(ViewJob& job, std::string& error);

// The start-ups of the modules the viewer and the pick list use, in the
// update program's order (after the screen's own start).
void StartViewModules();

// The screen of 50 rows (43) where the terminal has them, as the update
// program's 43/50 setting gives it; 25 otherwise.
void UseTallScreen();

}  // namespace zamp::zmp
