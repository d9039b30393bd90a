#include "platform/screen/mouse.h"

namespace zamp::platform {

std::uint16_t MouseReset() { return 0; }
void MouseShowCursor() {}
void MouseHideCursor() {}
void MouseConfine(int, int, int, int) {}

}  // namespace zamp::platform
