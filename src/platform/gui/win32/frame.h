// The sizable border of a window without a title bar. The runtime gives it a
// fixed width on each side (60 twips), which is not what every version of
// Windows draws for such a window; so the window sizes, paints and hit-tests
// this border itself, and its client area is exactly the runtime's.
#pragma once

#include "platform/gui/win32/windows_api.h"

namespace platform::gui::win32::frame {

// Handles the non-client messages of a window whose border is framePixels wide on
// each side. True when the message was one of them, with its result.
bool handle(HWND hwnd, int framePixels, UINT message, WPARAM wParam, LPARAM lParam,
            LRESULT& result);

}  // namespace platform::gui::win32::frame
