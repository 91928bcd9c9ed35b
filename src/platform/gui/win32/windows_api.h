// The Win32 API, as this backend includes it (with UNICODE, WIN32_LEAN_AND_MEAN
// and NOMINMAX from the build), with the UTF-16 text of the operating system
// layer (os/windows/text.h) under this backend's namespace.
#pragma once

#include <windows.h>

#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

using os::windows::utf8;
using os::windows::wide;

}  // namespace platform::gui::win32
