// The command button: its caption, and a click when the user pushes it with
// the mouse or the keyboard.
#include <memory>

#include "platform/gui/win32/controls.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

class ButtonPeer : public ControlPeer {
public:
    ButtonPeer(CommandButton& button, HWND parent, int id, PeerContext& context)
        : ControlPeer(button, context), button_(button) {
        adopt(CreateWindowExW(0, L"BUTTON", L"",
                              WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr));
    }

    void notified(WORD code) override {
        if (attached_ && code == BN_CLICKED) control_.Click();
    }

protected:
    void applyOwn(Change what) override {
        if (what == Change::Text) SetWindowTextW(hwnd_, wide(button_.peekCaption()).c_str());
    }

    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The click comes as BN_CLICKED (also from the keyboard), not from the mouse events.
        if (message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)
            return defaultHandling(message, wParam, lParam);
        return ControlPeer::message(message, wParam, lParam);
    }

private:
    CommandButton& button_;
};

}  // namespace

std::unique_ptr<ControlPeer> makeButtonPeer(CommandButton& button, HWND parent, int id,
                                            PeerContext& context) {
    return std::make_unique<ButtonPeer>(button, parent, id, context);
}

}  // namespace platform::gui::win32
