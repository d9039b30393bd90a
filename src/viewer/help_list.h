#pragma once
// The viewer's help window: a scrolling text window over the fixed table of
// its commands.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/text_scroller.h"

namespace zamp::viewer {

inline constexpr int kHelpRows = 18;

// Row n of the table is kHelpTable[n - 1].
extern const std::array<std::string_view, kHelpRows> kHelpTable;

class HelpList : public TextScroller {
 public:
  // Row n of the help table for n from 1 to 18; an empty line otherwise.
  std::string GetLine(std::int32_t n) override;
};

}  // namespace zamp::viewer
