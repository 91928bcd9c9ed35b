/*
 * Converts between twips, pixels and points using the vertical dpi that the system reports, read
 * once per process. Reports the screen size with equal twips per pixel on both axes.
 */
#include "platform/win32/screen.h"

#include "platform/win32/windows_api.h"

#include <cmath>

namespace platform::win32 {

namespace {

int systemDpi() {
    // The system dpi is fixed for the session of a process that declared itself dpi aware.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int d = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        // A missing DC or a non-positive value falls back to 96 dpi, so the divisions below never
        // divide by zero.
        return d > 0 ? d : 96;
    }();
    return dpi;
}

}  // namespace

void becomeDpiAware() {
    SetProcessDPIAware();
}

Single twipsPerPixel() {
    // An inch is 1440 twips: 96 dpi gives 15, so toPixels(150) is 10.
    return static_cast<Single>(1440.0 / systemDpi());
}

int toPixels(Single twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}

Single toTwips(int pixels) {
    return static_cast<Single>(pixels) * twipsPerPixel();
}

int fontPixels(Single points) {
    // A point is 1/72 inch, so 9 points at 96 dpi round to 12 pixels.
    return static_cast<int>(std::lround(points * systemDpi() / 72.0));
}

ScreenMetrics screenMetrics() {
    ScreenMetrics m;
    m.widthPixels = GetSystemMetrics(SM_CXSCREEN);
    m.heightPixels = GetSystemMetrics(SM_CYSCREEN);
    m.twipsPerPixelX = m.twipsPerPixelY = twipsPerPixel();
    return m;
}

}  // namespace platform::win32
