// The names screen readers announce for windows and controls whose own text
// is no name (a list, a picture, a window without a title).
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

namespace platform::win32 {

// Gives the window's accessible object this name (none when empty).
void setAccessibleName(HWND hwnd, const std::string& name);

}  // namespace platform::win32
