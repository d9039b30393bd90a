#include "ui/mouse.h"

#include "platform/screen/mouse.h"
#include "platform/screen/video.h"

namespace zamp::ui {

bool MousePresent = false;
bool MouseVisible = false;

namespace {
constexpr unsigned kDriverInstalled = 0xFFFF;
}  // namespace

void StartMouse() {
  MousePresent = platform::MouseReset() == kDriverInstalled;
  MouseVisible = false;
  if (MousePresent) platform::MouseConfine(1, 1, platform::ScreenColumns, platform::ScreenRows);
}

void StopMouse() {
  if (MousePresent) platform::MouseReset();
}

void ShowMouse() {
  if (!MousePresent) return;
  platform::MouseShowCursor();
  MouseVisible = true;
}

void HideMouse() {
  if (!MousePresent) return;
  platform::MouseHideCursor();
  MouseVisible = false;
}

}  // namespace zamp::ui
