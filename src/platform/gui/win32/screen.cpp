#include "platform/gui/win32/screen.h"

#include <cmath>

namespace platform::gui::win32 {

namespace {

// Functions of newer Windows, looked up once so that Windows 7 and 8 still start.
template <class F>
F systemFunction(const wchar_t* module, const char* name) {
    HMODULE m = GetModuleHandleW(module);
    if (m == nullptr) m = LoadLibraryW(module);
    if (m == nullptr) return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

using DpiForWindow = UINT(WINAPI*)(HWND);
using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using SetAwarenessContext = BOOL(WINAPI*)(HANDLE);
using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

DpiForWindow dpiForWindow() {
    static const auto f = systemFunction<DpiForWindow>(L"user32.dll", "GetDpiForWindow");
    return f;
}

DpiForMonitor dpiForMonitor() {
    // Shcore is not loaded at start: only asked for when a monitor's dpi is wanted.
    static const auto f = systemFunction<DpiForMonitor>(L"shcore.dll", "GetDpiForMonitor");
    return f;
}

int sane(int dpi) {
    return dpi >= 48 && dpi <= 960 ? dpi : kDesignDpi;
}

}  // namespace

void becomeDpiAware() {
    // Per monitor (v2) where Windows has it (10 version 1703 on), else the system's dpi.
    const auto set =
        systemFunction<SetAwarenessContext>(L"user32.dll", "SetProcessDpiAwarenessContext");
    const HANDLE perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
    // Refused when the manifest has declared it already: that is as wanted.
    if (set == nullptr || !set(perMonitorV2)) SetProcessDPIAware();
}

int systemDpi() {
    // Fixed for the session of a process that declared itself dpi aware.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int d = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
        if (screen) ReleaseDC(nullptr, screen);
        return sane(d);
    }();
    return dpi;
}

int dpiOf(HWND hwnd) {
    if (hwnd != nullptr) {
        if (const auto f = dpiForWindow()) {
            const UINT d = f(hwnd);
            if (d != 0) return sane(static_cast<int>(d));
        }
    }
    return systemDpi();
}

int dpiAt(POINT screenPoint) {
    if (dpiForWindow() == nullptr) return systemDpi();  // one dpi for all before Windows 10
    if (const auto f = dpiForMonitor()) {
        UINT x = 0, y = 0;
        constexpr int kEffectiveDpi = 0;
        if (SUCCEEDED(
                f(MonitorFromPoint(screenPoint, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)))
            return sane(static_cast<int>(y));
    }
    return systemDpi();
}

int toPixels(Single twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

Single toTwips(int pixels, int dpi) {
    return static_cast<Single>(pixels * 1440.0 / dpi);
}

int scaled(int designPixels, int dpi) {
    return MulDiv(designPixels, dpi, kDesignDpi);
}

int fontPixels(Single points, int dpi) {
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

void adjustWindowRect(RECT& r, DWORD style, DWORD exStyle, int dpi) {
    static const auto forDpi =
        systemFunction<AdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
    if (forDpi == nullptr || !forDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

ScreenMetrics screenMetrics() {
    POINT pointer{0, 0};
    GetCursorPos(&pointer);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ScreenMetrics m;
    if (GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &info)) {
        m.widthPixels = info.rcMonitor.right - info.rcMonitor.left;
        m.heightPixels = info.rcMonitor.bottom - info.rcMonitor.top;
    } else {
        m.widthPixels = GetSystemMetrics(SM_CXSCREEN);
        m.heightPixels = GetSystemMetrics(SM_CYSCREEN);
    }
    m.twipsPerPixelX = m.twipsPerPixelY = static_cast<Single>(1440.0 / dpiAt(pointer));
    return m;
}

namespace {

struct Found {
    HMONITOR handle;
    MONITORINFOEXW info;
};

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    Found found{monitor, {}};
    found.info.cbSize = sizeof found.info;
    if (GetMonitorInfoW(monitor, &found.info))
        reinterpret_cast<std::vector<Found>*>(list)->push_back(found);
    return TRUE;
}

}  // namespace

std::vector<Monitor> monitorsAround(HWND window) {
    std::vector<Found> found;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&found));
    const HMONITOR own = window != nullptr
                             ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    POINT origin{0, 0};
    int ownDpi = systemDpi();
    for (const Found& f : found)
        if (f.handle == own) {
            origin = POINT{f.info.rcMonitor.left, f.info.rcMonitor.top};
            ownDpi = dpiAt(origin);
        }
    std::vector<Monitor> all;
    for (const Found& f : found) {
        const RECT& r = f.info.rcMonitor;
        const int dpi = dpiAt(POINT{r.left, r.top});
        all.push_back(Monitor{utf8(f.info.szDevice), toTwips(r.left - origin.x, ownDpi),
                              toTwips(r.top - origin.y, ownDpi), toTwips(r.right - r.left, dpi),
                              toTwips(r.bottom - r.top, dpi),
                              (f.info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    return all;
}

}  // namespace platform::gui::win32
