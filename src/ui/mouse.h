#pragma once
// The mouse driver interface. There is no driver on a terminal: the mouse is
// absent, MousePresent stays false and every operation does nothing.
namespace zamp::ui {

extern bool MousePresent;
extern bool MouseVisible;

// Start-up: asks the driver to reset; when one answers, the mouse is confined
// to the whole screen and StopMouse resets it again at the program's end.
void StartMouse();
void StopMouse();
// Show and hide the mouse cursor while a mouse is present.
void ShowMouse();
void HideMouse();

}  // namespace zamp::ui
