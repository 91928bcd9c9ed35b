// The native top-level window of a form, mirroring the runtime's state:
// position and size (the runtime's outer geometry, in twips), visibility,
// keep-on-top, caption, icon, background colour, and its controls. It reports
// what the user or the desktop does to the window itself: a move, a resize by the
// border, the close box.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/gui/win32/app_bar.h"
#include "platform/gui/win32/controls.h"
#include "platform/gui/win32/host.h"
#include "platform/gui/win32/screen.h"
#include "platform/gui/win32/tool_tips.h"

namespace platform::gui::win32 {

class FormWindow {
public:
    FormWindow(Form& form, Host& host);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    Form& form() const { return form_; }

    void windowChanged(Change what);
    void controlChanged(Control& control, Change what);
    void refresh();

    // The window is going: hidden at once, nothing more raised from it. It is destroyed
    // later, since the handler that unloaded the form may be running inside one of its
    // messages.
    void detach();

    // The dpi the window is laid out at now.
    int dpi() const { return dpi_; }
    // The runtime's position (twips) of a window whose top-left corner is at this point of
    // the screen: from the top-left corner of the monitor there, at its dpi.
    static std::pair<Single, Single> twipsAt(POINT topLeft);

    // The window that shows a message for a form's control, or the form.
    static FormWindow* of(HWND hwnd);
    // Whether a message for hwnd belongs to a window of this kind with controls that
    // take the keyboard (for dialog keys: Tab, arrows, Return).
    static bool takesDialogKeys(HWND topLevel);

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    int framePixels() const;
    // The top-left corner of the monitor the window is on (the primary one before it is made).
    POINT monitorOrigin() const;
    // The monitor's dpi changed, or the window went to a monitor of another dpi: the
    // window is laid out anew at that dpi, at the place Windows suggests.
    void dpiChanged(int dpi, const RECT& suggested);
    void setIcons();
    // The native window rectangle (screen pixels) for the runtime's geometry.
    RECT wantedRect() const;
    void place();
    void centre();
    // The form's visibility changed: the window is shown or hidden, and holds its band.
    void visibilityChanged();
    void show();
    void paintBackground(HDC dc);
    // A docked strip that is shown holds its band as a desktop toolbar; otherwise it
    // holds none. Where the shell gives a band lower down, the strip sits there.
    void holdBand();
    // A note of the shell to the toolbar.
    void appBarNote(WPARAM note, LPARAM value);
    // What the desktop or the user did to the window: a move, or a new size.
    void nativeChanged(const WINDOWPOS& pos);
    void nativeResized(const WINDOWPOS& pos);
    ControlPeer* peerOf(HWND child) const;

    Form& form_;
    Host& host_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<ToolTips> tips_;
    std::unique_ptr<PeerContext> context_;
    std::vector<std::unique_ptr<ControlPeer>> peers_;
    std::unordered_map<HWND, ControlPeer*> byWindow_;
    std::unique_ptr<AppBar> appBar_;
    bool holdingBand_ = false;
    RECT placed_{};  // where the program last put the window
    int dpi_ = kDesignDpi;
    bool attached_ = true;
    bool shownOnce_ = false;
    bool showPending_ = false;  // shown once the handler that showed it is done
    // For work posted to run later: gone when the window is.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::gui::win32
