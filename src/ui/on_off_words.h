#pragma once
// The paired words that settings and status lines show for a boolean.
#include <string>
#include <string_view>

namespace zamp::ui {

// Word pairs by kind: 0 ON/OFF, 1 YES/NO, 2 TRUE/FALSE, 3 UP/DOWN, 4 START/STOP,
// 5 RETRY/ABORT, 6 CONTINUE/STOP, 7 "~R~ight"/"~L~eft" (with highlight markup).
inline constexpr unsigned kOnOffKinds = 8;

// The first word of the kind's pair when value is odd, the second when it is
// even. A kind outside 0-7 has no words: the result is `unchanged`, so a caller
// keeps whatever it had.
std::string OnOffWord(unsigned value, unsigned kind, std::string_view unchanged = {});

}  // namespace zamp::ui
