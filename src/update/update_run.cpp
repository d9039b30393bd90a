#include "update/update_run.h"

#include <array>

#include "archive/archive.h"
#include "platform/files/dos_files.h"
#include "platform/screen/video.h"
#include "settings/archive_errors.h"
#include "settings/browser_settings.h"
#include "settings/collection_dir.h"
#include "settings/colour_sets.h"
#include "settings/member_text.h"
#include "ui/ask_with_history.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/progress_bar.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"
#include "update/collection_path.h"
#include "update/disk_space.h"
#include "update/merge.h"
#include "update/obsolete.h"
#include "update/dry_run.h"
#include "update/package_image.h"
#include "update/run_mode.h"
#include "update/run_state.h"
#include "update/signal_hold.h"
#include "update/work_folder.h"
#include "util/file_checks.h"
#include "util/locate.h"
#include "util/number_text.h"
#include "util/paths.h"
#include "util/strings.h"
#include "viewer/file_viewer.h"
#include "viewer/text_buffer.h"

namespace zamp::update {

std::string ProgramFile;
std::string PackageName;
std::int32_t ProgramFileSize = 0;
std::int32_t PackageOffset = 0;
std::uint16_t SnippetCounter = 0;
util::ElapsedTimer RunTimer;
int ProgressState = 0;
std::uint8_t PathKey = 0;

namespace {

using settings::Colour;

MemberObserver g_observer = nullptr;

constexpr std::array<std::string_view, 10> kIntroduction = {
    "This program will install the new ~ZAMP~ snippets for February, 1995. You ",
    "will need to tell the program where to find your current ~ZAMP~ files.    ",
    "",
    "During this process,  all of the  new ~ZAMP~ snippets will be unpacked and",
    "added to the proper files in the directory you choose.  For this process",
    "to work properly,  all ~ZAMP~ files should be  in the SAME  directory  and ",
    "MUST be ~ZAMP~ verison 3.x  files.  If not,  you will have to  convert the",
    "files FIRST !! using  the conversion program included.   Please read the",
    "~NEWFOR.311~ files and all documentation files when finished.",
    "",
};

void ClearScreen() {
  platform::TextColour = 0x07;
  platform::ClearWindow();
}

// The package: extracted from the program file, or the fallback archive.
void ExtractPackage() {
  ProgramFile = std::string(kProgramFile);
  PackageName = ExtractionTarget();
  if (!util::IsPlainFile(ProgramFile)) settings::Fatal(kNoProgramText);
  ImageSize(ProgramFile, ProgramFileSize, PackageOffset);
  const std::int64_t needed = NeededSpace(ProgramFile, PackageOffset);
  if (!EnoughSpace(needed)) settings::Fatal(NoSpaceText(needed));
  if (ProgramFileSize == PackageOffset) {
    PackageName = std::string(kFallbackPackage);
  } else if (!CopyPayload(ProgramFile, PackageName, PackageOffset)) {
    // A partial package is of no use: it is removed before the run stops.
    util::RemoveFile(PackageName);
    settings::Fatal(ExtractFailedText(PackageName));
  }
}

void ShowIntroduction() {
  const int rows = platform::ScreenRows;
  ui::OpenDoubleBox(1, 1, rows, platform::ScreenColumns, rows, Colour(1), 11, 20);
  ui::WriteWindowTitleShifted(ui::kBorderTop, ui::kAlignCentre, ui::kShiftUp, Colour(4),
                              " ZAMP Disk Update Program ");
  for (std::size_t i = 0; i < kIntroduction.size(); ++i) {
    ui::WriteMarked(4 + static_cast<int>(i), 5, Colour(3), Colour(1), kIntroduction[i]);
  }
}

// True when the path ends in a name (not a mask, not a backslash) that is no
// existing directory: a file, or nothing at all.
bool EndsInNoDirectory(const std::string& path) {
  const std::string name = util::NameExtPart(path);
  if (name.empty() || name.find_first_of("?*") != std::string::npos) return false;
  return !util::PathIsDirectory(path);
}

// The collection directory, guessed and confirmed by the user. True when
// the user confirmed an existing directory.
bool AskCollectionDir() {
  if (Mode.collection) {
    // Given on the command line: taken as the answer to the question, of
    // any length (a deep folder is reached through a drive below).
    CollectionDir = *Mode.collection;
    PathKey = ui::kKeyEnter;
  } else {
    ui::ShowCentredMessage(Colour(1), Colour(2), Colour(5), ".. Finding ZAMP path ");
    CollectionDir.clear();
    settings::FindCollectionDir(CollectionDir);
    ui::CloseWindowNow();
    // The answer may be longer than a path string (a deep host path): the
    // folder it names is reached through a drive below.
    ui::AskWithHistory(CollectionDir, " Update ZAMP ", " ZAMP Files Path : ", Colour(1), Colour(7),
                       Colour(5), 2, -1, PathKey, util::kMaxText);
  }
  if (PathKey != ui::kKeyEnter) return false;
  // An answer that names an existing directory, in any form, is that
  // directory in its short form (D:\ for a folder with a drive of its own),
  // also when its last name holds a dot (snippets.v3), which the path rules
  // would otherwise read as a file name. One that fits on no drive is no
  // directory.
  std::string reached;
  const std::uint16_t rc = platform::ReachFolder(CollectionDir, reached);
  if (rc == platform::kDosOk) {
    CollectionDir = reached;
    return true;
  }
  if (rc == platform::kDosInvalidDrive || util::FitPath(CollectionDir).empty()) return false;
  // Nor does an answer that names a file (notes.txt) or nothing
  // (snippets.v4 mistyped) stand for the directory it lies in: that would
  // fill the parent with archives.
  if (EndsInNoDirectory(CollectionDir)) return false;
  return util::IsDirectory(CollectionDir);
}

void MergeMember(const archive::MemberEntry& member) {
  const std::string category = CategoryFileOf(member);
  if (category.empty()) return;  // counts as present: nothing is added
  const std::string joined = CollectionArchivePath(category);
  if (AlreadyPresent(util::UpperText(joined))) return;
  archive::OpenArchive(PackageName);
  settings::ReportArchiveStatus(archive::ArchiveStatus);
  settings::LoadMemberText(member);
  archive::CloseArchive();
  const SignalHold hold;
  AddSnippet(joined, settings::SharedText);
}

// The merge: the obsolete snippets, then the package member by member, with
// the progress window; Esc between members stops it.
void Merge() {
  const std::string shown = "ZAMP Path : ~" + platform::ExpandPath(CollectionDir);
  ui::WriteMarked(22, 4, Colour(5), Colour(1), util::FitCentre(shown, 75));
  SnippetCounter = 0;
  util::StartTimer(RunTimer, 2147483647);
  ui::OpenRaisedWindow(15, 5, 5, 68, Colour(1), Colour(1), 3, 12, 20, ui::kEdgeRaised);
  ui::WriteWindowTitle(ui::kBorderTop, ui::kAlignCentre, Colour(4),
                       " Update ZAMP : " + util::NamePart(PackageName) + " ");
  // Temporary files of rewrites that a killed run left in the collection.
  archive::RemoveRewriteLeftovers(CollectionDir);
  {
    const SignalHold hold;
    RemoveObsolete();
  }
  archive::MemberList& package = *settings::PackageList;
  const archive::MemberEntry* member = package.first;
  while (member != nullptr && !ui::TakeKeyIf(ui::kKeyEsc)) {
    CurrentMember = member;
    ++SnippetCounter;
    const std::string line =
        util::FitLeft(util::FormatNumber(SnippetCounter, 3, false), 4) +
        util::FitLeft(member->header.CategoryFile().str() + " " + member->header.Subject().str(), 58);
    ui::WriteMarked(16, 7, Colour(1), Colour(3), line);
    ui::WriteMarked(16, 59, Colour(1), Colour(3), "Time : " + util::ElapsedText(RunTimer));
    ui::DrawProgress(17, 7, 64, Colour(3), SnippetCounter, package.count, ProgressState);
    platform::FlushScreen();
    MergeMember(*member);
    if (g_observer != nullptr) g_observer(SnippetCounter);
    member = member->next;
  }
  CurrentMember = nullptr;
}

// The end of every run that is not fatal: lists and the extracted package
// released, windows closed, NEWFOR.311 shown.
void EndRun() {
  archive::DisposeMemberList(TargetList);
  TargetList = nullptr;
  archive::FreeDirectory(*settings::PackageList);
  if (PackageName.find(kFallbackMark) == std::string::npos) util::RemoveFile(PackageName);
  ui::ShowCursor();
  ui::CloseAllWindowsNow();
  if (!Mode.batch && util::IsPlainFile(kNewsFile)) {
    viewer::ViewFile(kNewsFile, "", 15, 7, 14, 14, 15, 0, true);
  }
  ClearScreen();
}

}  // namespace

void SetMemberObserver(MemberObserver observer) { g_observer = observer; }

std::string PackageNotFoundText(std::string_view package) {
  return "ERROR : " + std::string(package) + " file not found !!";
}

std::string ExtractFailedText(std::string_view package) {
  return "ERROR : " + std::string(package) + " could not be extracted !!";
}

std::string PathTooLongText(std::string_view category) {
  return "ERROR : " + std::string(category) + " path is too long !!";
}

void UpdateRun() {
  ui::HideCursor();
  ClearScreen();
  ui::FillRect(1, 1, platform::ScreenRows, platform::ScreenColumns, 0x07, 0xB1);
  ExtractPackage();
  // What a killed run left in the work folder beside the package (a dry
  // run only reads the current directory: its work folder is its own).
  if (!Mode.dry_run) RemoveWorkFolder();
  ClearObsolete();
  TargetList = archive::NewMemberList();
  if (TargetList == nullptr) settings::ReportArchiveStatus(archive::kOutOfMemory);
  if (!util::IsPlainFile(PackageName)) {
    std::string found;
    if (!util::LocateBesideProgram(PackageName, found)) settings::Fatal(PackageNotFoundText(PackageName));
    PackageName = found;
  }
  archive::ReadDirectory(PackageName, *settings::PackageList);
  settings::ReportArchiveStatus(archive::ArchiveStatus);
  archive::CloseArchive();
  ShowIntroduction();
  if (AskCollectionDir()) {
    if (Mode.dry_run) StageDryRun();
    Merge();
  } else if (Mode.collection) {
    if (ChangeReport* r = Changes()) r->NoDirectory(*Mode.collection);
  }
  EndRun();
}

}  // namespace zamp::update
