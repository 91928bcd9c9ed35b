// The Win32 API, as this backend includes it (with UNICODE, WIN32_LEAN_AND_MEAN
// and NOMINMAX from the build). The windows above the platform still call a few
// classic Windows functions by their own names (platform/winapi.h, for example
// platform::ReleaseCapture and platform::SetWindowPos): code in namespace
// platform::win32 calls the system's with a leading "::".
#pragma once

#include <windows.h>
