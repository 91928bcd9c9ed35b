// appbar_probe: a second application desktop toolbar, for desktop tests under wine.
//
//   appbar_probe top         registers a toolbar at the top of the screen, asks for a
//                            band 30 pixels high at y=0, prints the top the shell gives
//                            ("top 53" below a docked strip), and removes itself
//   appbar_probe hold SECONDS  holds the top 30 pixels of the screen as a toolbar for
//                            SECONDS, printing "holding" once it does
//   appbar_probe maximized SECONDS
//                            shows a window maximized, prints the top of its
//                            rectangle and of the work area ("maximized 53 workarea
//                            53"), and keeps it there for SECONDS (for a screenshot)
//   appbar_probe endsession  tells Brevant's windows that the session ends, as
//                            Windows does at sign-out (WM_QUERYENDSESSION, WM_ENDSESSION)
//   appbar_probe display WIDTH HEIGHT
//                            changes the display's mode (every window then hears
//                            WM_DISPLAYCHANGE), prints "display WIDTHxHEIGHT"
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>

namespace {

// Runs the window's messages for `seconds`.
void pump(int seconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    MSG message;
    while (GetTickCount() < end) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(20);
    }
}

// Registers a toolbar and asks for the top 30 pixels: the top the shell gives, or
// -1. With `seconds`, holds that band for as long first.
int toolbarTop(int seconds) {
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"appbar probe", WS_POPUP, 0, 0, 10,
                                  10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return -1;
    APPBARDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uCallbackMessage = WM_APP + 7;
    if (SHAppBarMessage(ABM_NEW, &data) == 0) {
        std::fprintf(stderr, "appbar_probe: ABM_NEW refused\n");
        DestroyWindow(window);
        return -1;
    }
    data.uEdge = ABE_TOP;
    data.rc = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), 30};
    SHAppBarMessage(ABM_QUERYPOS, &data);
    const LONG top = data.rc.top;
    if (seconds > 0) {
        data.rc.bottom = data.rc.top + 30;
        SHAppBarMessage(ABM_SETPOS, &data);
        std::printf("holding\n");
        std::fflush(stdout);
        pump(seconds);
    }
    SHAppBarMessage(ABM_REMOVE, &data);
    DestroyWindow(window);
    return static_cast<int>(top);
}

int askTop() {
    const int top = toolbarTop(0);
    if (top < 0) return 1;
    std::printf("top %d\n", top);
    return 0;
}

int showMaximized(int seconds) {
    HWND window = CreateWindowExW(0, L"STATIC", L"a maximized window", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return 1;
    ShowWindow(window, SW_MAXIMIZE);
    UpdateWindow(window);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("maximized %ld workarea %ld\n", r.top, area.top);
    std::fflush(stdout);
    pump(seconds);
    DestroyWindow(window);
    return 0;
}

BOOL CALLBACK endSession(HWND window, LPARAM count) {
    wchar_t name[64];
    if (GetClassNameW(window, name, 64) == 0 || std::wcscmp(name, L"BrevantWindow") != 0)
        return TRUE;
    SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int changeDisplay(long width, long height) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        std::fprintf(stderr, "appbar_probe: the display refused %ldx%ld (%ld)\n", width, height,
                     result);
        return 1;
    }
    std::printf("display %ldx%ld\n", width, height);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"top") == 0) return askTop();
    if (argc == 3 && std::wcscmp(argv[1], L"hold") == 0)
        return toolbarTop(std::wcstol(argv[2], nullptr, 10)) < 0 ? 1 : 0;
    if (argc == 3 && std::wcscmp(argv[1], L"maximized") == 0)
        return showMaximized(std::wcstol(argv[2], nullptr, 10));
    if (argc == 2 && std::wcscmp(argv[1], L"endsession") == 0) {
        int count = 0;
        EnumWindows(endSession, reinterpret_cast<LPARAM>(&count));
        std::printf("told %d window(s)\n", count);
        return count > 0 ? 0 : 1;
    }
    if (argc == 4 && std::wcscmp(argv[1], L"display") == 0)
        return changeDisplay(std::wcstol(argv[2], nullptr, 10), std::wcstol(argv[3], nullptr, 10));
    std::fprintf(stderr,
                 "usage: appbar_probe top | hold SECONDS | maximized SECONDS | endsession | "
                 "display WIDTH HEIGHT\n");
    return 2;
}
