// Native icons of the runtime's pictures (small palette images given as XPM
// text), for windows, picture boxes and the notification area.
#pragma once

#include "platform/win32/windows_api.h"

#include "platform/picture.h"

namespace platform::win32 {

// The picture as an icon with its transparency; made once per picture, kept for
// the run. Null for no picture or one that cannot be read.
HICON iconOf(const Picture* picture);

void freeIcons();

}  // namespace platform::win32
