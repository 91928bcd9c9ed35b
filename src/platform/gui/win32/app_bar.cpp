#include "platform/gui/win32/app_bar.h"

namespace platform::gui::win32 {

AppBar::AppBar(HWND window, UINT callbackMessage, Ask ask)
    : window_(window), callbackMessage_(callbackMessage), ask_(std::move(ask)) {
    if (!ask_) ask_ = [](DWORD message, APPBARDATA& d) { return SHAppBarMessage(message, &d); };
}

AppBar::~AppBar() {
    remove();
}

APPBARDATA AppBar::data(const RECT& r) const {
    APPBARDATA d{};
    d.cbSize = sizeof d;
    d.hWnd = window_;
    d.uCallbackMessage = callbackMessage_;
    d.uEdge = ABE_TOP;
    d.rc = r;
    return d;
}

RECT AppBar::hold(const RECT& wanted) {
    if (!registered_) {
        APPBARDATA d = data();
        registered_ = ask_(ABM_NEW, d) != 0;
        if (!registered_) return wanted;
    }
    const LONG height = wanted.bottom - wanted.top;
    APPBARDATA d = data(wanted);
    ask_(ABM_QUERYPOS, d);
    // The shell moves the near edge past whatever holds the top already; the strip
    // keeps its own height from there.
    d.rc.bottom = d.rc.top + height;
    ask_(ABM_SETPOS, d);
    d.rc.bottom = d.rc.top + height;
    return d.rc;
}

void AppBar::remove() {
    if (!registered_) return;
    APPBARDATA d = data();
    ask_(ABM_REMOVE, d);
    registered_ = false;
}

void AppBar::activated() {
    if (!registered_) return;
    APPBARDATA d = data();
    ask_(ABM_ACTIVATE, d);
}

void AppBar::moved() {
    if (!registered_) return;
    APPBARDATA d = data();
    ask_(ABM_WINDOWPOSCHANGED, d);
}

}  // namespace platform::gui::win32
