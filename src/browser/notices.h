#pragma once
// The browser's messages: a box in the middle of the screen and one key, as
// the update program shows its fatal messages, but the program goes on.
#include <string>
#include <string_view>
#include <vector>

#include "archive/status.h"

namespace zamp::browser {

// A problem: the error sound, the text in colour 8, a key.
void ShowProblem(std::string_view text);
// The text of an archive status as a problem ("ERROR : ZAMP file. Bad CRC,
// file is probably corrupted").
void ShowArchiveProblem(archive::Status status);
// A plain message: the text in colour 4, a key.
void ShowNote(std::string_view text);

// The help window of a screen, in the viewer's manner: the lines in a
// framed window titled " KORVEL : HELP ", " Any Key Continues " on its
// bottom border; a key closes it.
void ShowHelp(const std::vector<std::string_view>& lines);

}  // namespace zamp::browser
