// The Windows API, as the operating system layer includes it (with UNICODE,
// WIN32_LEAN_AND_MEAN and NOMINMAX from the build). The Win32 GUI backend has
// its own (gui/win32/windows_api.h): this layer includes nothing of it.
#pragma once

#include <windows.h>
