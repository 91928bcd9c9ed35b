// The Win32 API, as this backend includes it. The runtime's seam still names a
// few classic Windows records and message numbers of its own (platform/winapi.h,
// through platform/backend.h); they are read here, before the system headers
// define macros of the same names. No file that includes this one spells those
// names; tray_seam.cpp, which reads the seam's icon record, includes no system
// header at all. The seam also has functions named like Win32 ones (platform::
// ReleaseCapture, platform::SetWindowPos, ...): code in namespace platform::win32
// calls the system's with a leading "::".
#pragma once

// clang-format off
#include "platform/backend.h"
#include <windows.h>
// clang-format on
