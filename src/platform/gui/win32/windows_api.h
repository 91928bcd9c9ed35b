// The Win32 API, as this backend includes it (with UNICODE, WIN32_LEAN_AND_MEAN
// and NOMINMAX from the build).
#pragma once

#include <windows.h>
