#pragma once
// Closing animations of the window stack (used by window_stack.cpp only).
// Each one works from the window's saved cells; the caller restores the whole
// saved area afterwards, as every close does.
#include "ui/screen_save.h"
#include "ui/window_geometry.h"

namespace zamp::ui {

// Effect 20: the box shrinks back to the first frame of its explosion, the
// saved cells put back under each frame. style is the style to draw with.
void ImplodeWindow(const WindowRecord& w, int style, const SavedArea& saved);

// Effects 22 to 26: a wipe from the centre outward, or the window's image
// sliding right, left, up or down off its area. Other effects do nothing, and
// so does an empty saved area.
void RunClosingEffect(const WindowRecord& w, const SavedArea& saved);

}  // namespace zamp::ui
