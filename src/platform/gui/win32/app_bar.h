// The docked strip as an application desktop toolbar: registered with the shell, it
// holds a band at the top of its monitor that maximized windows and other toolbars
// keep out of, for as long as it is registered.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <shellapi.h>

#include <functional>

namespace platform::gui::win32 {

class AppBar {
public:
    // How the shell is asked (SHAppBarMessage; another one in tests).
    using Ask = std::function<UINT_PTR(DWORD message, APPBARDATA& data)>;

    // The shell's notes to the toolbar arrive as this message to window.
    AppBar(HWND window, UINT callbackMessage, Ask ask = {});
    ~AppBar();
    AppBar(const AppBar&) = delete;
    AppBar& operator=(const AppBar&) = delete;

    bool registered() const { return registered_; }

    // Registers the toolbar when it is not, and holds the band at the top edge that the
    // shell gives for `wanted` (screen pixels): the near edge as given, the far edge at
    // the wanted height from it. Returns the rectangle held.
    RECT hold(const RECT& wanted);
    // Gives the band back and ends the registration.
    void remove();
    // The shell's registration is gone (Explorer restarted): the next hold registers anew.
    void forget() { registered_ = false; }

    // What the window's own messages tell the shell, as the toolbar rules ask.
    void activated();
    void moved();

private:
    APPBARDATA data(const RECT& r = RECT{}) const;

    HWND window_;
    UINT callbackMessage_;
    Ask ask_;
    bool registered_ = false;
};

}  // namespace platform::gui::win32
