#pragma once
// The collection browser, korvel: the everyday reader of the collection the
// update program fills. It runs in browser mode (its path holds "KORV"), so
// the settings start-up loads KORVEL.INI and the shut-down writes it back.
//
// Screens and keys:
//   the category list   Enter opens the archive, D another collection
//                       directory, F finds, F1 help, Esc ends the program
//   the member list     Enter views the snippet, S the next order (NUMBER,
//                       FROM, SUBJECT, DATE), E extracts, P prints, F finds,
//                       F1 help, Esc back to the archives
//   Find                by text, subject, author or key over the whole
//                       collection, a progress bar (Esc stops), the matches
//                       in a list: Enter views, E extracts, P prints
// The browser never changes an archive.
#include <string_view>

namespace zamp::browser {

inline constexpr std::string_view kFindingText = ".. Finding ZAMP path ";

// After the modules' start-up: the collection directory (ZAMPDIR or ZAMP,
// else the guess, else the question with its history), then the category
// list until the user ends the program. Returns at that end (the caller ends
// the program with exit code 0).
void BrowserRun();

}  // namespace zamp::browser
