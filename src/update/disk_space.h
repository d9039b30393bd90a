#pragma once
// The room the extracted package needs: twice its size, free on the
// current drive.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::update {

// (size of the program file as a directory search finds it, 0 when it is not
// found, minus package_offset) times 2, in 64 bits so that no size wraps.
std::int64_t NeededSpace(std::string_view program_file, std::int32_t package_offset);

// True when the current drive's free space (the 64-bit figure, so a large
// disk never looks full) is at least `needed`.
bool EnoughSpace(std::int64_t needed);

// "We Need AT LEAST " + needed + " bytes of FREE disk space".
std::string NoSpaceText(std::int64_t needed);

}  // namespace zamp::update
