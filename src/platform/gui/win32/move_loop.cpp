#include "platform/gui/win32/move_loop.h"

namespace platform::gui::win32 {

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

std::optional<POINT> runMoveLoop(HWND window, POINT grabbedAt) {
    // The loop hands on some of the pointer's moves (wine does): a move asked for from
    // inside a move is the same move.
    static bool moving = false;
    if (moving || !IsWindowVisible(window) || GetKeyState(VK_LBUTTON) >= 0) return std::nullopt;
    struct Moving {
        Moving() { moving = true; }
        ~Moving() { moving = false; }
    } scope;
    const POINT start = topLeft(window);
    const POINT grip{grabbedAt.x - start.x, grabbedAt.y - start.y};
    POINT cursor;
    GetCursorPos(&cursor);
    // A move started from a mouse move begins some way from where the button went down,
    // and the desktop's loop moves the window from where the pointer is when it starts:
    // the window catches up first, so that it stays where it was grabbed.
    if (cursor.x != grabbedAt.x || cursor.y != grabbedAt.y)
        ::SetWindowPos(window, nullptr, cursor.x - grip.x, cursor.y - grip.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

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

}  // namespace platform::gui::win32
