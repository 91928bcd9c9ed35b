// The names screen readers announce for windows and controls whose own text
// is no name (a list, a picture, a window without a title).
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <string>

namespace platform::gui::win32 {

class Host;

// Gives the window's accessible object this name (none when empty). The service
// needs COM, which waits for the first frame: so does the name.
void setAccessibleName(Host& host, HWND hwnd, const std::string& name);

}  // namespace platform::gui::win32
