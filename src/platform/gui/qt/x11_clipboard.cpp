#include "platform/gui/qt/x11_clipboard.h"

#include <QGuiApplication>

#include <poll.h>

#include <cerrno>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <memory>
#include <string>

#include "platform/text.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

// Waits until an event that match accepts arrives, or until deadline.
template <class Match>
bool waitForEvent(Display* d, Clock::time_point deadline, XEvent& event, Match match) {
    while (true) {
        while (XPending(d) > 0) {
            XNextEvent(d, &event);
            if (match(event)) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    }
}

// The whole property, deleted once read; its type in type.
bool takeProperty(Display* d, Window w, Atom property, Atom& type, std::string& bytes) {
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 0x1000000, True, AnyPropertyType, &type, &format,
                           &items, &after, &data) != Success)
        return false;
    const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? 2 : 1;
    bytes.assign(reinterpret_cast<const char*>(data), data ? items * unit : 0);
    if (data) XFree(data);
    return true;
}

// Latin-1 (the STRING target) as UTF-8.
std::string utf8FromLatin1(const std::string& latin1) {
    std::string out;
    for (const unsigned char c : latin1) text::appendUtf8(out, c);
    return out;
}

}  // namespace

std::optional<ClipboardText> readX11Clipboard(std::chrono::milliseconds idle) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) return std::nullopt;
    const std::unique_ptr<Display, DisplayCloser> display(
        XOpenDisplay(DisplayString(x11->display())));
    if (!display) return std::nullopt;
    Display* d = display.get();
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, w, PropertyChangeMask);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom property = XInternAtom(d, "BREVANT_CLIPBOARD", False);
    const Atom incr = XInternAtom(d, "INCR", False);
    const std::array<Atom, 3> targets = {XInternAtom(d, "UTF8_STRING", False),
                                         XInternAtom(d, "text/plain;charset=utf-8", False),
                                         XA_STRING};
    if (XGetSelectionOwner(d, clipboard) == None) return ClipboardText{};

    for (const Atom target : targets) {
        XConvertSelection(d, clipboard, target, property, w, CurrentTime);
        XFlush(d);
        XEvent event;
        const bool answered = waitForEvent(d, Clock::now() + idle, event, [&](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == w;
        });
        if (!answered) return ClipboardText{ClipboardStatus::NoAnswer, {}};
        if (event.xselection.property == None) continue;  // not offered in this form

        Atom type = None;
        std::string bytes;
        if (!takeProperty(d, w, property, type, bytes)) continue;
        if (type == incr) {
            // Sent in pieces: each piece is a new value of the property, the last one empty.
            bytes.clear();
            while (true) {
                const bool more = waitForEvent(d, Clock::now() + idle, event, [&](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == w &&
                           e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                });
                if (!more) return ClipboardText{ClipboardStatus::NoAnswer, {}};
                std::string piece;
                if (!takeProperty(d, w, property, type, piece)) break;
                if (piece.empty()) break;
                bytes += piece;
            }
        }
        if (target == XA_STRING) bytes = utf8FromLatin1(bytes);
        return ClipboardText{ClipboardStatus::Text, std::move(bytes)};
    }
    return ClipboardText{};
}

}  // namespace platform
