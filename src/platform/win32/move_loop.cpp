#include "platform/win32/move_loop.h"

namespace platform::win32 {

namespace {

POINT topLeft(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return POINT{r.left, r.top};
}

bool at(HWND window, POINT where) {
    const POINT now = topLeft(window);
    return now.x == where.x && now.y == where.y;
}

}  // namespace

std::optional<POINT> runMoveLoop(HWND window) {
    if (!IsWindowVisible(window) || GetKeyState(VK_LBUTTON) >= 0) return std::nullopt;
    POINT cursor;
    GetCursorPos(&cursor);
    const POINT start = topLeft(window);
    const POINT grip{cursor.x - start.x, cursor.y - start.y};

    ::ReleaseCapture();
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));

    // Where a window manager does the moving (wine on X11), the loop can return before
    // the last position has arrived: wait a little for the one the pointer implies,
    // letting the system take in its events but running no handlers.
    GetCursorPos(&cursor);
    const POINT expected{cursor.x - grip.x, cursor.y - grip.y};
    const DWORD deadline = GetTickCount() + 300;
    while (!at(window, expected) && static_cast<LONG>(deadline - GetTickCount()) > 0) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
        MSG ignored;
        PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE);
    }
    return topLeft(window);
}

}  // namespace platform::win32
