// Native icons of the runtime's pictures (small palette images given as XPM
// text), for windows, picture boxes and the notification area.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <string>

#include "platform/forms/picture.h"

namespace platform::gui::win32 {

// The picture as an icon with its transparency, its longer side size pixels (0: as
// drawn); made once per picture and size, kept for the run. Null for no picture or
// one that cannot be read.
HICON iconOf(const Picture* picture, int size = 0);

// The picture as a whole .bmp file (32 bits a pixel, its transparency as alpha), for a
// drag out of the program; "" for no picture or one that cannot be read.
std::string bitmapFileOf(const Picture* picture);

void freeIcons();

}  // namespace platform::gui::win32
