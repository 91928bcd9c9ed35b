// The floor for brevant.exe's start-up on Windows: a bare Win32 window of the
// launchbar's size holding one list box with 61 rows, and the same first-paint
// probe as Brevant (after the first window and its controls have painted, print
// "first-paint" and end).
#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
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

    bool painted = false;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (msg.message == WM_PAINT && GetAncestor(msg.hwnd, GA_ROOT) == window) painted = true;
        // Paint messages come last: none left means the window and its controls are drawn.
        if (painted && (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) == 0) {
            // As it is: the C runtime's text mode would end the line with CR LF.
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "first-paint\n", 12, &written, nullptr);
            break;
        }
    }
    return 0;
}
