#include "platform/qt/x11_window_state.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

// Xlib comes last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::x11 {

void skipTaskbar(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr || window == nullptr) return;
    Display* d = x11->display();
    const ::Window w = static_cast<::Window>(window->winId());
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom skip[] = {XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False),
                         XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False)};

    if (window->isVisible()) {
        // A mapped window asks the window manager.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // add
        e.xclient.data.l[1] = static_cast<long>(skip[0]);
        e.xclient.data.l[2] = static_cast<long>(skip[1]);
        e.xclient.data.l[3] = 1;
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(d);
        return;
    }
    // An unmapped window carries the states it starts with; keep the ones it has.
    std::vector<Atom> atoms;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            auto* existing = reinterpret_cast<Atom*>(data);
            atoms.assign(existing, existing + count);
        }
        XFree(data);
    }
    for (Atom a : skip)
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
    XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    XFlush(d);
}

bool canOpenDisplay() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return false;
    XCloseDisplay(d);
    return true;
}

}  // namespace platform::x11
