#pragma once
// The run-time library's own error line, written with one write(2) and no
// allocation, so that the crash handler can use it too.
#include <cstdint>

#include "platform/run_time/run_time_error.h"

namespace zamp::platform {

// "Runtime error N at SSSS:OOOO" and a line feed on standard error.
void WriteRunTimeErrorLine(std::uint16_t code, ErrorAddress address);

}  // namespace zamp::platform
