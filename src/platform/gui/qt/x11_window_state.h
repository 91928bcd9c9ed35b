// Window states that Qt does not set on X11.
#pragma once

class QRect;
class QWidget;

namespace platform::x11 {
// Keeps the window out of the taskbar and the pager. Call before showing it.
void skipTaskbar(QWidget* window);
// Keeps the window above others, or not, without rebuilding it.
void keepAbove(QWidget* window, bool on);
// Puts the window on every virtual desktop. Call before showing it, and again once shown.
void onAllDesktops(QWidget* window);
// Asks the window manager to keep other windows out of a band at the top of the
// screen: from the top of the root window down to band's bottom edge, across band's
// width (root coordinates, pixels). An empty band reserves nothing.
void reserveTopBand(QWidget* window, const QRect& band);
}  // namespace platform::x11
