// The floor for start-up: a raw Xlib window the size of the launchbar. It
// prints "first-paint" on its first Expose after mapping, once it has drawn
// into the window and the server has taken the drawing, and exits.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("bare_xlib: cannot open the display\n", stderr);
        return 2;
    }
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 127, 318, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "bare_xlib");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);

    const GC gc = DefaultGC(display, screen);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != Expose) continue;
        XSetForeground(display, gc, BlackPixel(display, screen));
        XFillRectangle(display, window, gc, 0, 0, 127, 16);
        XSync(display, False);
        std::fputs("first-paint\n", stdout);
        std::fflush(stdout);
        break;
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
