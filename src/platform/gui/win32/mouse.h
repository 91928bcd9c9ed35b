// A control's mouse events from its native mouse messages: presses and moves
// with the buttons held, clicks (press and release on the control) and
// double-clicks; positions in twips. Also the keys of the keyboard (KeyDown).
#pragma once

#include "platform/gui/win32/windows_api.h"

#include "platform/forms/forms.h"

namespace platform::gui::win32 {

class MouseEvents {
public:
    // captures: the window holds the mouse from a left press to its release, so that it
    // sees the release even outside (standard controls that track the mouse themselves
    // do not need it).
    explicit MouseEvents(bool captures) : captures_(captures) {}

    // Raises the events the message stands for; other messages are left alone.
    void handle(Control& control, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool captures_;
    bool pressedInside_ = false;
};

// Where the left button last went down on a control, on the screen: a move started
// from a later mouse move keeps the window where it was grabbed.
POINT lastLeftPress();

// Whether the pointer, at lParam's point, has gone from pressedAt (both in the
// window's client area) far enough to start a drag.
bool beyondDragThreshold(POINT pressedAt, LPARAM lParam);

// The runtime's shift state (1 Shift, 2 Ctrl, 4 Alt) as the keyboard has it now.
std::int16_t shiftNow();

}  // namespace platform::gui::win32
