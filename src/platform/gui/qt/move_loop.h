// The window-move loop: the window follows the pointer until the left button is
// released, with or without a window manager.
#pragma once

#include <QPoint>

class QWidget;

namespace platform {

// Moves window with the pointer, grabbed grabOffset from its top-left corner, until
// the left button is released; returns where its top-left corner was dropped. The
// event loop runs meanwhile.
QPoint followPointer(QWidget* window, QPoint grabOffset);

}  // namespace platform
