#pragma once
// The browser's screens. Each runs until the user leaves it and then puts
// the screen back as it found it.
#include <string>
#include <vector>

#include "browser/collection.h"

namespace zamp::browser {

// The collection directory's archives; Enter opens one. Returns when the
// user ends the program (Esc).
void CategoryScreen();

// The members of one archive in the SORT order; Enter views one, S changes
// the order, E extracts, P prints, F finds, Esc goes back.
void MemberScreen(const Category& category);

// Asks what to find (text, subject, author or key) and for what, searches
// the collection with a progress bar (Esc stops), and lists the matches;
// Enter views one, Esc goes back.
void FindScreen();

// The question for the collection directory (with its history), offering
// `dir`. True with `dir` the answer after Enter (a directory as its full
// path, ending in "\"); false after Esc.
bool AskCollectionDir(std::string& dir);

}  // namespace zamp::browser
