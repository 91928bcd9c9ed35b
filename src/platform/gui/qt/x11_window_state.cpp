#include "platform/gui/qt/x11_window_state.h"
#include "platform/program_name.h"

#include <QGuiApplication>
#include <QList>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

// Xlib comes last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::x11 {

namespace {

// The atoms of the window states, looked up once, all in one round trip.
enum AtomIndex {
    WmState,
    WmStateSkipTaskbar,
    WmStateSkipPager,
    WmStateAbove,
    WmStateSticky,
    WmDesktop,
    WmStrut,
    WmStrutPartial,
    WmWindowType,
    WmWindowTypeDock,
    AtomCount
};

const Atom* atoms(Display* d) {
    static Display* cachedFor = nullptr;
    static Atom cached[AtomCount];
    if (cachedFor != d) {
        char* names[AtomCount] = {const_cast<char*>("_NET_WM_STATE"),
                                  const_cast<char*>("_NET_WM_STATE_SKIP_TASKBAR"),
                                  const_cast<char*>("_NET_WM_STATE_SKIP_PAGER"),
                                  const_cast<char*>("_NET_WM_STATE_ABOVE"),
                                  const_cast<char*>("_NET_WM_STATE_STICKY"),
                                  const_cast<char*>("_NET_WM_DESKTOP"),
                                  const_cast<char*>("_NET_WM_STRUT"),
                                  const_cast<char*>("_NET_WM_STRUT_PARTIAL"),
                                  const_cast<char*>("_NET_WM_WINDOW_TYPE"),
                                  const_cast<char*>("_NET_WM_WINDOW_TYPE_DOCK")};
        if (XInternAtoms(d, names, AtomCount, False, cached) == 0) return nullptr;
        cachedFor = d;
    }
    return cached;
}

Display* displayOf(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || window == nullptr) return nullptr;
    return x11->display();
}

bool isMapped(QWidget* window, Display* d) {
    XWindowAttributes attributes{};
    return window->isVisible() &&
           XGetWindowAttributes(d, static_cast<::Window>(window->winId()), &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

// Adds or removes states of a window: on a mapped window by asking the window
// manager, on an unmapped one by setting the states it will start with.
void changeStates(QWidget* window, std::initializer_list<AtomIndex> names, bool add) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr || window == nullptr) return;
    Display* d = x11->display();
    const Atom* known = atoms(d);
    if (known == nullptr) return;
    const ::Window w = static_cast<::Window>(window->winId());
    const Atom state = known[WmState];
    std::vector<Atom> wanted;
    for (AtomIndex n : names) wanted.push_back(known[n]);

    // The states this program gave the window are kept with it. On an unmapped window
    // they are written as a whole, never read back (no round trip): nobody else writes
    // them there, and Qt adds its own when it maps the window.
    const char* kGiven = PLATFORM_COMMAND_NAME "NetWmStates";
    QList<qulonglong> given = window->property(kGiven).value<QList<qulonglong>>();
    for (Atom a : wanted) {
        given.removeAll(a);
        if (add) given.append(a);
    }
    window->setProperty(kGiven, QVariant::fromValue(given));

    // A window not yet shown is not mapped: only a shown one is asked about.
    if (isMapped(window, d)) {
        for (std::size_t i = 0; i < wanted.size(); i += 2) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = state;
            e.xclient.format = 32;
            e.xclient.data.l[0] = add ? 1 : 0;
            e.xclient.data.l[1] = static_cast<long>(wanted[i]);
            e.xclient.data.l[2] = i + 1 < wanted.size() ? static_cast<long>(wanted[i + 1]) : 0;
            e.xclient.data.l[3] = 1;  // a normal application
            XSendEvent(d, DefaultRootWindow(d), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &e);
        }
        XFlush(d);
        return;
    }
    std::vector<Atom> current(given.begin(), given.end());
    // Queued on the toolkit's own connection: it goes out, in order, with the map.
    XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(current.data()),
                    static_cast<int>(current.size()));
}

}  // namespace

void skipTaskbar(QWidget* window) {
    changeStates(window, {WmStateSkipTaskbar, WmStateSkipPager}, true);
}

void keepAbove(QWidget* window, bool on) {
    changeStates(window, {WmStateAbove}, on);
    if (on && window != nullptr && window->isVisible()) {
        // Without a window manager nobody keeps it on top: raise it at least now.
        window->raise();
    }
}

void onAllDesktops(QWidget* window) {
    Display* d = displayOf(window);
    if (d == nullptr) return;
    const Atom* known = atoms(d);
    if (known == nullptr) return;
    changeStates(window, {WmStateSticky}, true);
    const ::Window w = static_cast<::Window>(window->winId());
    constexpr unsigned long kEveryDesktop = 0xFFFFFFFF;
    if (isMapped(window, d)) {
        // A mapped window moves between desktops at the window manager's hand.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = known[WmDesktop];
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(kEveryDesktop);
        e.xclient.data.l[1] = 1;  // a normal application
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(d);
        return;
    }
    unsigned long desktop = kEveryDesktop;
    XChangeProperty(d, w, known[WmDesktop], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&desktop), 1);
}

namespace {

// A window that reserves a band is a dock while it does: window managers keep other
// windows out of the band, but would push an ordinary window out of it too (its own
// band included), which then moves the band. Its own types come back after.
void beDock(QWidget* window, Display* d, const Atom* known, bool dock) {
    const ::Window w = static_cast<::Window>(window->winId());
    const char* kOwnTypes = PLATFORM_COMMAND_NAME "WindowTypes";
    if (dock) {
        if (!window->property(kOwnTypes).isValid()) {
            QList<qulonglong> own;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, w, known[WmWindowType], 0, 32, False, XA_ATOM, &type, &format,
                                   &count, &after, &data) == Success &&
                data != nullptr && format == 32) {
                const auto* atomsRead = reinterpret_cast<const Atom*>(data);
                for (unsigned long i = 0; i < count; ++i) own.append(atomsRead[i]);
            }
            if (data != nullptr) XFree(data);
            window->setProperty(kOwnTypes, QVariant::fromValue(own));
        }
        Atom dockType = known[WmWindowTypeDock];
        XChangeProperty(d, w, known[WmWindowType], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dockType), 1);
        return;
    }
    const QVariant saved = window->property(kOwnTypes);
    if (!saved.isValid()) return;
    const QList<qulonglong> own = saved.value<QList<qulonglong>>();
    std::vector<Atom> types(own.begin(), own.end());
    if (types.empty())
        XDeleteProperty(d, w, known[WmWindowType]);
    else
        XChangeProperty(d, w, known[WmWindowType], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(types.data()),
                        static_cast<int>(types.size()));
    window->setProperty(kOwnTypes, QVariant());
}

}  // namespace

void reserveTopBand(QWidget* window, const QRect& band) {
    Display* d = displayOf(window);
    if (d == nullptr) return;
    const Atom* known = atoms(d);
    if (known == nullptr) return;
    const ::Window w = static_cast<::Window>(window->winId());
    if (band.isEmpty()) {
        XDeleteProperty(d, w, known[WmStrutPartial]);
        XDeleteProperty(d, w, known[WmStrut]);
        beDock(window, d, known, false);
        XFlush(d);
        return;
    }
    beDock(window, d, known, true);
    // left, right, top, bottom; then the start and end of each edge's band.
    unsigned long partial[12] = {};
    partial[2] = static_cast<unsigned long>(band.bottom() + 1);
    partial[8] = static_cast<unsigned long>(band.left());
    partial[9] = static_cast<unsigned long>(band.right());
    XChangeProperty(d, w, known[WmStrutPartial], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(partial), 12);
    // Older window managers read the four edges alone.
    XChangeProperty(d, w, known[WmStrut], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(partial), 4);
    XFlush(d);
}

}  // namespace platform::x11
