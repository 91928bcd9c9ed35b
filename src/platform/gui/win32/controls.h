// Native child windows that mirror the runtime's controls: a list box, a
// label, a picture box, a combo box and a command button. Each peer applies
// the control's state to its window and raises the control's events from the
// window's input. Timers have no window (timers.h).
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <memory>

#include "platform/forms/forms.h"
#include "platform/gui/win32/drop_target.h"
#include "platform/gui/win32/host.h"
#include "platform/gui/win32/mouse.h"
#include "platform/gui/win32/tool_tips.h"

namespace platform::gui::win32 {

// What the peers of one window share.
struct PeerContext {
    Host& host;
    ToolTips& tips;
    int dpi;  // the window's, which its controls are laid out at
};

class ControlPeer {
public:
    virtual ~ControlPeer();
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;

    Control& control() const { return control_; }
    HWND hwnd() const { return hwnd_; }

    // Mirrors one kind of change of the control's state.
    void apply(Change what);
    // The whole state, right after the window is made.
    void applyAll();
    // The window's dpi changed: the control's font, place and size anew, from its twips.
    void rescale();

    // WM_CTLCOLOR* for this control: sets the colours on dc and returns the background
    // brush, or returns null to leave the desktop's colours.
    virtual HBRUSH colours(HDC dc);
    // A WM_COMMAND notification of this control.
    virtual void notified(WORD code);
    // WM_DRAWITEM for this control (an owner-drawn list): true when it drew the item.
    virtual bool drawItem(const DRAWITEMSTRUCT& item);
    // Where a menu opened from the keyboard for this control goes, on the screen.
    virtual POINT menuAnchor() const;

    // The window is going away: nothing more is raised from it.
    void detach();
    bool attached() const { return attached_; }

protected:
    ControlPeer(Control& control, PeerContext& context);
    // Sets the window, once made, and lets the peer see its messages.
    void adopt(HWND hwnd);
    // Takes drops of other programs' data onto the window. The control's drop event
    // runs after the drop has returned to the other program, so that a message box
    // it opens never holds up that program's drag.
    void takeDrops();

    virtual void applyGeometry();
    // Changes a peer mirrors in its own way (text, rows, selection, picture, ...).
    virtual void applyOwn(Change what);

    // Messages of the window, before (standard controls) or instead of (the program's
    // own windows) the class's handling.
    virtual LRESULT message(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam);
    // A key pressed on the control: its KeyDown event; true when the handler used it.
    bool keyUsed(WPARAM virtualKey);

    Control& control_;
    PeerContext& context_;
    MouseEvents mouse_;
    HWND hwnd_ = nullptr;
    bool attached_ = true;
    bool ownClass_ = false;        // a window of the program's own class, not a standard control
    WNDPROC classProc_ = nullptr;  // a standard control's own procedure, which the peer's calls
    std::unique_ptr<DropRegistration> drops_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // expires at detach

private:
    static LRESULT CALLBACK subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend HWND createOwnWindow(ControlPeer* peer, HWND parent, int id, DWORD style, DWORD exStyle);
};

// A window of the program's own class (for controls the program paints itself),
// whose messages go to the peer.
HWND createOwnWindow(ControlPeer* peer, HWND parent, int id, DWORD style, DWORD exStyle);

// The peer of a control, its window made as a child of parent with the given id;
// null for a timer.
std::unique_ptr<ControlPeer> makePeer(Control& control, HWND parent, int id, PeerContext& context);

// Kinds of peers, each in its own file.
std::unique_ptr<ControlPeer> makeListBoxPeer(ListBox& list, HWND parent, int id,
                                             PeerContext& context);
std::unique_ptr<ControlPeer> makeLabelPeer(Label& label, HWND parent, int id, PeerContext& context);
std::unique_ptr<ControlPeer> makePictureBoxPeer(PictureBox& box, HWND parent, int id,
                                                PeerContext& context);
std::unique_ptr<ControlPeer> makeComboBoxPeer(ComboBox& combo, HWND parent, int id,
                                              PeerContext& context);
std::unique_ptr<ControlPeer> makeButtonPeer(CommandButton& button, HWND parent, int id,
                                            PeerContext& context);

}  // namespace platform::gui::win32
