#include "platform/gui/win32/frame.h"

#include <windowsx.h>

namespace platform::gui::win32::frame {

namespace {

LRESULT hitTest(HWND hwnd, int frame, POINT screen) {
    RECT r;
    GetWindowRect(hwnd, &r);
    const bool left = screen.x < r.left + frame;
    const bool right = screen.x >= r.right - frame;
    const bool top = screen.y < r.top + frame;
    const bool bottom = screen.y >= r.bottom - frame;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTCLIENT;
}

// A raised edge in the desktop's 3-D colours, the rest of the border in its face colour.
void paint(HWND hwnd, int frame) {
    HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) return;
    RECT window;
    GetWindowRect(hwnd, &window);
    RECT r{0, 0, window.right - window.left, window.bottom - window.top};
    RECT inner = r;
    InflateRect(&inner, -frame, -frame);
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    ReleaseDC(hwnd, dc);
}

}  // namespace

bool handle(HWND hwnd, int frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_NCCALCSIZE: {
            // Both forms of the message start with the proposed window rectangle.
            auto* proposed = reinterpret_cast<RECT*>(lParam);
            InflateRect(proposed, -frame, -frame);
            if (proposed->right < proposed->left) proposed->right = proposed->left;
            if (proposed->bottom < proposed->top) proposed->bottom = proposed->top;
            result = 0;
            return true;
        }
        case WM_NCHITTEST:
            result = hitTest(hwnd, frame, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return true;
        case WM_NCPAINT:
            paint(hwnd, frame);
            result = 0;
            return true;
        case WM_NCACTIVATE:
            // The border looks the same active or not; nothing else to draw.
            paint(hwnd, frame);
            result = TRUE;
            return true;
        default: (void)wParam; return false;
    }
}

}  // namespace platform::gui::win32::frame
