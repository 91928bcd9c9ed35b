#include "platform/gui/win32/controls.h"
#include "platform/program_name.h"

#include "platform/gui/win32/accessibility.h"
#include "platform/gui/win32/paint_tools.h"
#include "platform/gui/win32/screen.h"
#include "platform/gui/win32/window_class.h"

namespace platform::gui::win32 {

namespace {
constexpr wchar_t kOwnClass[] = L"" PLATFORM_PROGRAM_NAME "Control";

}  // namespace

ControlPeer::ControlPeer(Control& control, PeerContext& context)
    : control_(control), context_(context), mouse_(false) {}

ControlPeer::~ControlPeer() {
    // The standard control goes back to its class's procedure, unless another took over
    // from this one since.
    if (hwnd_ && classProc_ &&
        GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) ==
            reinterpret_cast<LONG_PTR>(&ControlPeer::subclassProc))
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc_));
    if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

void ControlPeer::adopt(HWND hwnd) {
    hwnd_ = hwnd;
    if (hwnd_ == nullptr) return;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The peer sees the standard control's messages first: its window procedure is the
    // peer's, which hands them on to the class's. (Not the common controls' subclassing:
    // that looks its data up in a window property at every message, and under wine each
    // look-up is a round trip to the wine server, a thousand of them for a list's start.)
    if (!ownClass_)
        classProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlPeer::subclassProc)));
}

HWND createOwnWindow(ControlPeer* peer, HWND parent, int id, DWORD style, DWORD exStyle) {
    registerWindowClass(kOwnClass, &ControlPeer::ownProc);
    peer->ownClass_ = true;
    peer->mouse_ = MouseEvents(true);
    return CreateWindowExW(exStyle, kOwnClass, L"", style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), peer);
}

LRESULT CALLBACK ControlPeer::ownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* peer = static_cast<ControlPeer*>(create->lpCreateParams);
        peer->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    }
    auto* peer = reinterpret_cast<ControlPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (peer == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return peer->message(message, wParam, lParam);
}

LRESULT CALLBACK ControlPeer::subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The peer goes back to the class's procedure before it lets go of the window.
    auto* peer = reinterpret_cast<ControlPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (peer == nullptr || peer->classProc_ == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return peer->message(message, wParam, lParam);
}

LRESULT ControlPeer::defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    if (ownClass_ || classProc_ == nullptr) return DefWindowProcW(hwnd_, message, wParam, lParam);
    return CallWindowProcW(classProc_, hwnd_, message, wParam, lParam);
}

bool ControlPeer::keyUsed(WPARAM virtualKey) {
    // The runtime's key codes are the desktop's virtual key numbers.
    return attached_ && control_.KeyDown(static_cast<std::int16_t>(virtualKey), shiftNow()) == 0;
}

LRESULT ControlPeer::message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:  // F10 and keys with Alt
            if (control_.onKeyDown && keyUsed(wParam)) return 0;
            return defaultHandling(message, wParam, lParam);
        case WM_GETDLGCODE: {
            // A control whose key handler may use Return gets it before the dialog keys do.
            LRESULT code = defaultHandling(message, wParam, lParam);
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (control_.onKeyDown && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        default: break;
    }
    // The control handles the input first (a press selects a row), then its events run.
    const LRESULT result = defaultHandling(message, wParam, lParam);
    if (attached_ && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        mouse_.handle(control_, hwnd_, message, wParam, lParam);
    else if (attached_ && message == WM_CAPTURECHANGED)
        mouse_.handle(control_, hwnd_, message, wParam, lParam);
    return result;
}

void ControlPeer::takeDrops() {
    if (hwnd_ == nullptr) return;
    drops_ = std::make_unique<DropRegistration>(
        hwnd_,
        [this](std::shared_ptr<DroppedData> data, POINT at) {
            if (!attached_) return false;
            Control* control = &control_;
            const std::weak_ptr<bool> alive = alive_;
            const int dpi = context_.dpi;
            context_.host.later([control, alive, data, at, dpi] {
                if (alive.expired()) return;
                control->OLEDragDrop(*data, button::Left, 0, toTwips(at.x, dpi),
                                     toTwips(at.y, dpi));
            });
            return true;
        },
        context_.host);
}

void ControlPeer::detach() {
    drops_.reset();
    alive_.reset();
    attached_ = false;
    control_.peer = nullptr;
}

HBRUSH ControlPeer::colours(HDC) {
    return nullptr;
}

void ControlPeer::notified(WORD) {}

POINT ControlPeer::menuAnchor() const {
    POINT corner{0, 0};
    ClientToScreen(hwnd_, &corner);
    return corner;
}

void ControlPeer::applyGeometry() {
    const auto& s = control_.state();
    const int dpi = context_.dpi;
    ::SetWindowPos(hwnd_, nullptr, toPixels(s.left, dpi), toPixels(s.top, dpi),
                   toPixels(s.width, dpi), toPixels(s.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlPeer::applyOwn(Change) {}

bool ControlPeer::drawItem(const DRAWITEMSTRUCT&) {
    return false;
}

void ControlPeer::apply(Change what) {
    if (hwnd_ == nullptr) return;
    const auto& s = control_.state();
    switch (what) {
        case Change::Geometry: applyGeometry(); break;
        case Change::Visible: ShowWindow(hwnd_, s.visible ? SW_SHOWNA : SW_HIDE); break;
        case Change::Enabled: EnableWindow(hwnd_, s.enabled ? TRUE : FALSE); break;
        case Change::Font:
            SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(s.font, context_.dpi)),
                         TRUE);
            applyOwn(what);
            break;
        case Change::ToolTip: context_.tips.set(hwnd_, s.toolTip); break;
        case Change::AccessibleName:
            setAccessibleName(context_.host, hwnd_, s.accessibleName);
            break;
        default: applyOwn(what); break;
    }
}

void ControlPeer::applyAll() {
    if (hwnd_ == nullptr) return;
    const auto& s = control_.state();
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(s.font, context_.dpi)), FALSE);
    applyGeometry();
    for (Change what :
         {Change::Colours, Change::Text, Change::Items, Change::Selection, Change::Picture})
        applyOwn(what);
    if (!s.toolTip.empty()) context_.tips.set(hwnd_, s.toolTip);
    if (!s.accessibleName.empty()) setAccessibleName(context_.host, hwnd_, s.accessibleName);
    EnableWindow(hwnd_, s.enabled ? TRUE : FALSE);
    ShowWindow(hwnd_, s.visible ? SW_SHOWNA : SW_HIDE);
}

void ControlPeer::rescale() {
    if (hwnd_ == nullptr) return;
    // A frame drawn by the desktop (a list's sunken edge) follows the dpi too.
    ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    apply(Change::Font);
    applyGeometry();
    // What a peer fits to its font or its size (a combo box's text, a picture).
    applyOwn(Change::Selection);
    applyOwn(Change::Picture);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

std::unique_ptr<ControlPeer> makePeer(Control& control, HWND parent, int id, PeerContext& context) {
    switch (control.kind()) {
        case ControlKind::ListBox:
            return makeListBoxPeer(static_cast<ListBox&>(control), parent, id, context);
        case ControlKind::Label:
            return makeLabelPeer(static_cast<Label&>(control), parent, id, context);
        case ControlKind::PictureBox:
            return makePictureBoxPeer(static_cast<PictureBox&>(control), parent, id, context);
        case ControlKind::ComboBox:
            return makeComboBoxPeer(static_cast<ComboBox&>(control), parent, id, context);
        case ControlKind::Button:
            return makeButtonPeer(static_cast<CommandButton&>(control), parent, id, context);
        case ControlKind::Timer: return nullptr;
    }
    return nullptr;
}

}  // namespace platform::gui::win32
