#include "platform/gui/win32/mouse.h"

#include <windowsx.h>

#include <cstdlib>

#include "platform/gui/win32/screen.h"

namespace platform::gui::win32 {

namespace {

POINT g_lastLeftPress{};

std::int16_t shiftOf(WPARAM keys) {
    std::int16_t shift = 0;
    if (keys & MK_SHIFT) shift += shift::Shift;
    if (keys & MK_CONTROL) shift += shift::Ctrl;
    if (GetKeyState(VK_MENU) < 0) shift += shift::Alt;
    return shift;
}

std::int16_t buttonsHeld(WPARAM keys) {
    std::int16_t buttons = 0;
    if (keys & MK_LBUTTON) buttons += button::Left;
    if (keys & MK_RBUTTON) buttons += button::Right;
    if (keys & MK_MBUTTON) buttons += button::Middle;
    return buttons;
}

}  // namespace

POINT lastLeftPress() {
    return g_lastLeftPress;
}

bool beyondDragThreshold(POINT pressedAt, LPARAM lParam) {
    return std::abs(GET_X_LPARAM(lParam) - pressedAt.x) > GetSystemMetrics(SM_CXDRAG) ||
           std::abs(GET_Y_LPARAM(lParam) - pressedAt.y) > GetSystemMetrics(SM_CYDRAG);
}

std::int16_t shiftNow() {
    std::int16_t shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift += shift::Shift;
    if (GetKeyState(VK_CONTROL) < 0) shift += shift::Ctrl;
    if (GetKeyState(VK_MENU) < 0) shift += shift::Alt;
    return shift;
}

void MouseEvents::handle(Control& control, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const int dpi = dpiOf(hwnd);
    const Single x = toTwips(GET_X_LPARAM(lParam), dpi);
    const Single y = toTwips(GET_Y_LPARAM(lParam), dpi);
    const std::int16_t shift = shiftOf(wParam);
    switch (message) {
        case WM_LBUTTONDOWN:
            g_lastLeftPress = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &g_lastLeftPress);
            pressedInside_ = true;
            if (captures_) SetCapture(hwnd);
            control.MouseDown(buttonsHeld(wParam), shift, x, y);
            break;
        // A press carries every button that is down, the one just pressed among them.
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: control.MouseDown(buttonsHeld(wParam), shift, x, y); break;
        case WM_MOUSEMOVE: control.MouseMove(buttonsHeld(wParam), shift, x, y); break;
        case WM_LBUTTONUP: {
            RECT client;
            GetClientRect(hwnd, &client);
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const bool click = pressedInside_ && PtInRect(&client, at);
            pressedInside_ = false;
            if (captures_ && GetCapture() == hwnd) ::ReleaseCapture();
            if (click) control.Click();
            break;
        }
        case WM_LBUTTONDBLCLK:
            // The second press of a double-click: no press event, no click.
            pressedInside_ = false;
            control.DblClick();
            break;
        case WM_CAPTURECHANGED:
            // Someone else took the mouse (a move loop, a drag): this press makes no click.
            if (captures_) pressedInside_ = false;
            break;
        default: break;
    }
}

}  // namespace platform::gui::win32
