// Window states that Qt does not set on X11.
#pragma once

class QWidget;

namespace platform::x11 {
// Keeps the window out of the taskbar and the pager. Call before showing it.
void skipTaskbar(QWidget* window);
// Keeps the window above others, or not, without rebuilding it.
void keepAbove(QWidget* window, bool on);
}  // namespace platform::x11
