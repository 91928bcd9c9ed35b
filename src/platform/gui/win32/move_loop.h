// Moving a window with the pointer: the desktop's own move loop, started as
// a press on a title bar starts it.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <optional>

namespace platform::gui::win32 {

// While the left button is held, lets the desktop move the window with the pointer,
// as grabbed at the screen point where the button went down, and returns where the
// window was dropped (its top-left corner on the screen, in pixels). Nothing when the
// window is hidden or the button is not held.
std::optional<POINT> runMoveLoop(HWND window, POINT grabbedAt);

}  // namespace platform::gui::win32
