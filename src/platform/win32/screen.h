// The screen as the runtime sees it: its size, and twips per pixel from the
// dots per inch the system reports (15 at 96 dpi, 12 at 120 dpi).
#pragma once

#include "platform/backend.h"

namespace platform::win32 {

// The process draws in real pixels at the system's dpi, so that the desktop does
// not scale its windows as bitmaps. Call before the first window.
void becomeDpiAware();

Single twipsPerPixel();
int toPixels(Single twips);
Single toTwips(int pixels);
// The height in pixels of a font of this many points.
int fontPixels(Single points);

ScreenMetrics screenMetrics();

}  // namespace platform::win32
