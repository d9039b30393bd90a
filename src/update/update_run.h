#pragma once
// The update run: the program's main procedure, top to bottom, with no menu.
//
// It finds the snippet package (appended to ZAMP9502.EXE in the current
// directory, or the fallback archive), checks the disk space, shows the
// introduction, asks where the collection lives, removes the obsolete
// snippets, adds every package snippet the collection lacks to its category
// archive while showing its progress, and ends with the NEWFOR.311 viewer.
// Every fatal condition ends the program through FatalMessage (exit code 1).
#include <cstdint>
#include <string>
#include <string_view>

#include "util/elapsed_timer.h"

namespace zamp::update {

inline constexpr std::string_view kProgramFile = "ZAMP9502.EXE";
inline constexpr std::string_view kExtractedPackage = "ZAMP9502.DDD";
inline constexpr std::string_view kFallbackPackage = "\\ZAMP\\FILES\\GREPZAMP.ZMP";
inline constexpr std::string_view kFallbackMark = "GREPZAMP";
inline constexpr std::string_view kNewsFile = "NEWFOR.311";

// Run state (besides run_state.h).
extern std::string ProgramFile;
extern std::string PackageName;
extern std::int32_t ProgramFileSize;
extern std::int32_t PackageOffset;
extern std::uint16_t SnippetCounter;
extern util::ElapsedTimer RunTimer;
extern int ProgressState;
extern std::uint8_t PathKey;

// Every module's start-up, in the program's order; the screen component must
// have been started (terminal or headless) before.
void StartModules();

// The run after the start-up, from the shaded screen to the viewer; returns
// at its end (the caller ends the program with exit code 0). Fatal
// conditions do not return.
void UpdateRun();

// Called after each package member is processed, with SnippetCounter, before
// the loop looks for Esc; a driver that scripts the run uses it to press a
// key between members. None by default.
using MemberObserver = void (*)(std::uint16_t counter);
void SetMemberObserver(MemberObserver observer);

// The fatal texts of the run.
inline constexpr std::string_view kNoProgramText =
    "THERE MUST BE A COPY OF ZAMP9502.EXE !!  PLEASE READ \"HOWTO.USE\" !!";
std::string PackageNotFoundText(std::string_view package);
std::string ExtractFailedText(std::string_view package);
// Names the category only: the joined path is past 79 characters, and a
// text wider than the screen would leave its box.
std::string PathTooLongText(std::string_view category);

}  // namespace zamp::update
