// The floor for brevant.exe's start-up on Windows: a bare Win32 window of the
// launchbar's size holding one list box with 61 rows, and the same first-paint
// probe as Brevant (after the first window and its controls have painted, print
// "first-paint" and end). Built twice: bare_win32.exe with no manifest (the old
// controls of user32, the system's dpi) and bare_win32_manifest.exe with
// Brevant's own manifest (common controls of version 6, per-monitor dpi).
//
// With BREVANT_PHASES set it writes, as Brevant does, one line per phase of its
// start on standard error: "phase NAME MS", the milliseconds since the process
// was created.
#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void notePhase(const char* name) {
    static const bool wanted = [] {
        wchar_t v[2];
        return GetEnvironmentVariableW(L"BREVANT_PHASES", v, 2) > 0;
    }();
    if (!wanted) return;
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    char line[96];
    const int n = wsprintfA(line, "phase %s %u.%u\n", name,
                            static_cast<unsigned>((ticks(now) - ticks(created)) / 10000),
                            static_cast<unsigned>((ticks(now) - ticks(created)) / 1000 % 10));
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
    // And to the debugger's output, where a trace of wine (its debugstr channel) shows it
    // among the calls, so that the trace can be cut at the phases.
    OutputDebugStringA(line);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    notePhase("started");
    SetProcessDPIAware();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BareWin32";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"",
                                  WS_POPUP | WS_THICKFRAME | WS_CLIPCHILDREN, 0, 113, 127, 318,
                                  nullptr, nullptr, instance, nullptr);
    notePhase("backend");
    HWND list =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0,
                        13, 119, 297, window, nullptr, instance, nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    for (int i = 0; i <= 60; ++i) {
        const std::wstring row = L"|example" + std::to_wstring(i) + L".com/path";
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    ShowWindow(window, SW_SHOWNA);
    notePhase("windows-made");

    bool painted = false;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (msg.message == WM_PAINT && GetAncestor(msg.hwnd, GA_ROOT) == window) painted = true;
        // Paint messages come last: none left means the window and its controls are drawn.
        if (painted && (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) == 0) {
            notePhase("first-frame");
            // As it is: the C runtime's text mode would end the line with CR LF.
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "first-paint\n", 12, &written, nullptr);
            break;
        }
    }
    return 0;
}
