#pragma once
// The mouse driver (interrupt 33h). A terminal program has none: the driver's
// reset answers "absent" and every other function does nothing.
#include <cstdint>

namespace zamp::platform {

// Function 00h: 0xFFFF when a driver is installed; here always 0.
std::uint16_t MouseReset();
// Functions 01h and 02h: show and hide the mouse cursor.
void MouseShowCursor();
void MouseHideCursor();
// Functions 07h and 08h: confine the mouse to columns and rows (absolute, from 1).
void MouseConfine(int left, int top, int right, int bottom);

}  // namespace zamp::platform
