// The screen as the runtime sees it, and twips against pixels at a dots-per-inch
// (15 twips a pixel at 96 dpi, 10 at 144). Each window is laid out at the dpi of
// the monitor it is on; the runtime keeps twips, only the pixels follow the dpi.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <vector>

#include "platform/forms/backend.h"

namespace platform::gui::win32 {

// The dpi the windows were drawn for: their pictures are this many pixels to 96 dpi.
constexpr int kDesignDpi = 96;

// The process draws in real pixels at each monitor's dpi (the manifest says so too),
// so that the desktop never stretches its windows as bitmaps. Call before the first window.
void becomeDpiAware();

// The dpi of the system (the primary monitor's when the session started).
int systemDpi();
// The dpi a window is drawn at now; the system's where Windows cannot tell (before 10).
int dpiOf(HWND hwnd);
// The dpi of the monitor holding a point of the screen.
int dpiAt(POINT screenPoint);

int toPixels(Single twips, int dpi);
Single toTwips(int pixels, int dpi);
// A length drawn for 96 dpi, at dpi.
int scaled(int designPixels, int dpi);
// The height in pixels of a font of this many points.
int fontPixels(Single points, int dpi);

// The window rectangle around a client area of r at dpi: title bar and borders are
// the ones drawn at that dpi where Windows can say so (10 on).
void adjustWindowRect(RECT& r, DWORD style, DWORD exStyle, int dpi);

// The monitor the pointer is on, in its own dpi's twips.
ScreenMetrics screenMetrics();

// Every monitor, in the coordinates of a window's position: twips from the corner
// of the monitor the window is on (the nearest one; the primary without a window),
// each monitor's size in its own dpi's twips.
std::vector<Monitor> monitorsAround(HWND window);

}  // namespace platform::gui::win32
