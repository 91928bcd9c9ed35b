#include "platform/gui/win32/form_window.h"
#include "platform/program_name.h"

#include <algorithm>

#include "platform/forms/runtime.h"
#include "platform/gui/win32/accessibility.h"
#include "platform/gui/win32/frame.h"
#include "platform/gui/win32/icons.h"
#include "platform/gui/win32/paint_tools.h"
#include "platform/gui/win32/screen.h"
#include "platform/gui/win32/window_class.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

constexpr wchar_t kClassName[] = L"" PLATFORM_PROGRAM_NAME "Window";
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL
// The shell's notes to a docked strip (kRunLater and the tray's take WM_APP + 1 and + 2).
constexpr UINT kAppBarCallback = WM_APP + 3;

// Sent to every top-level window when Explorer (re)starts.
UINT taskbarCreated() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

DWORD styleFor(const Form& f) {
    switch (f.borderStyle()) {
        case BorderStyle::None: return WS_POPUP | WS_CLIPCHILDREN;
        case BorderStyle::SizableNoCaption: return WS_POPUP | WS_THICKFRAME | WS_CLIPCHILDREN;
        case BorderStyle::FixedDialog: return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    }
    return WS_POPUP;
}

// A window without a title bar that stays out of the taskbar is a tool window. A
// dialog that does so keeps its title bar and is owned by the hidden host instead.
DWORD exStyleFor(const Form& f) {
    DWORD ex = WS_EX_CONTROLPARENT;
    if (f.borderStyle() == BorderStyle::FixedDialog)
        ex |= WS_EX_DLGMODALFRAME;
    else if (!f.showInTaskbar())
        ex |= WS_EX_TOOLWINDOW;
    return ex;
}

bool sameSize(const RECT& a, const WINDOWPOS& b) {
    return a.right - a.left == b.cx && a.bottom - a.top == b.cy;
}

}  // namespace

FormWindow::FormWindow(Form& form, Host& host) : form_(form), host_(host) {
    registerWindowClass(kClassName, &FormWindow::proc);
    // Laid out for the dpi of the monitor it will be on; checked once it is made.
    const POINT origin = monitorOrigin();
    dpi_ = dpiAt(POINT{origin.x + toPixels(form.peekLeft(), systemDpi()),
                       origin.y + toPixels(form.peekTop(), systemDpi())});
    placed_ = wantedRect();
    HWND owner = nullptr;
    if (form.borderStyle() == BorderStyle::FixedDialog && !form.showInTaskbar())
        owner = host.hwnd();
    CreateWindowExW(exStyleFor(form), kClassName, wide(form.Caption()).c_str(), styleFor(form),
                    placed_.left, placed_.top, placed_.right - placed_.left,
                    placed_.bottom - placed_.top, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd_ == nullptr) return;
    if (const int made = dpiOf(hwnd_); made != dpi_) {
        dpi_ = made;
        place();
    }

    tips_ = std::make_unique<ToolTips>(hwnd_, host_);
    context_ = std::make_unique<PeerContext>(PeerContext{host_, *tips_, dpi_});
    // Windowed controls lie over labels, whatever their order, and take the keyboard in
    // the order of their tab indexes: new child windows go below the ones made before.
    std::vector<Control*> order(form.controls().begin(), form.controls().end());
    std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) {
        const bool aLabel = a->kind() == ControlKind::Label;
        const bool bLabel = b->kind() == ControlKind::Label;
        if (aLabel != bLabel) return bLabel;
        return !aLabel && a->TabIndex() < b->TabIndex();
    });
    int id = kFirstControlId;
    for (Control* c : order) {
        auto peer = makePeer(*c, hwnd_, id++, *context_);
        if (peer == nullptr || peer->hwnd() == nullptr) continue;
        c->peer = peer.get();
        byWindow_[peer->hwnd()] = peer.get();
        peer->applyAll();
        peers_.push_back(std::move(peer));
    }
    if (!form.accessibleName().empty()) setAccessibleName(host_, hwnd_, form.accessibleName());
    // The window's icons are for the title bar and the task switcher: not in the first
    // frame (the launchbar has neither), and each is a picture drawn and handed to the
    // desktop's window manager.
    host_.afterFirstFrame([this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) setIcons();
    });
}

void FormWindow::setIcons() {
    const Picture* picture = form_.icon();
    if (picture == nullptr) return;
    // The title bar's and the task switcher's sizes at the window's dpi, from the drawing.
    if (HICON big = iconOf(picture, scaled(32, dpi_)))
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON small = iconOf(picture, scaled(16, dpi_)))
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

FormWindow::~FormWindow() {
    for (auto& peer : peers_) peer->detach();
    peers_.clear();
    tips_.reset();
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

FormWindow* FormWindow::of(HWND hwnd) {
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (root == nullptr) return nullptr;
    wchar_t name[32];
    if (GetClassNameW(root, name, 32) == 0 || lstrcmpW(name, kClassName) != 0) return nullptr;
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

bool FormWindow::takesDialogKeys(HWND topLevel) {
    FormWindow* w = of(topLevel);
    return w != nullptr && w->attached_ && w->peers_.size() > 1;
}

int FormWindow::framePixels() const {
    return toPixels(form_.frameEach(), dpi_);
}

POINT FormWindow::monitorOrigin() const {
    HMONITOR monitor = hwnd_ ? MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return POINT{0, 0};
    return POINT{info.rcMonitor.left, info.rcMonitor.top};
}

std::pair<Single, Single> FormWindow::twipsAt(POINT topLeft) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    POINT origin{0, 0};
    if (GetMonitorInfoW(MonitorFromPoint(topLeft, MONITOR_DEFAULTTONEAREST), &info))
        origin = POINT{info.rcMonitor.left, info.rcMonitor.top};
    const int dpi = dpiAt(topLeft);
    return {toTwips(topLeft.x - origin.x, dpi), toTwips(topLeft.y - origin.y, dpi)};
}

RECT FormWindow::wantedRect() const {
    RECT r{0, 0, std::max(1, toPixels(form_.peekWidth(), dpi_)),
           std::max(1, toPixels(form_.peekHeight(), dpi_))};
    if (form_.borderStyle() == BorderStyle::FixedDialog) {
        // The runtime's size is the client area's; the desktop adds title bar and border.
        adjustWindowRect(r, styleFor(form_), exStyleFor(form_), dpi_);
        OffsetRect(&r, -r.left, -r.top);
    }
    // A position is the runtime's on the monitor the window is on: a strip docked at
    // the top spans that monitor.
    const POINT origin = monitorOrigin();
    OffsetRect(&r, origin.x + toPixels(form_.peekLeft(), dpi_),
               origin.y + toPixels(form_.peekTop(), dpi_));
    return r;
}

void FormWindow::dpiChanged(int dpi, const RECT& suggested) {
    dpi_ = dpi;
    context_->dpi = dpi;
    // The runtime keeps its twips: the window takes their pixels at the new dpi, at the
    // place suggested, and reports nothing back unless it moved.
    RECT r = wantedRect();
    OffsetRect(&r, suggested.left - r.left, suggested.top - r.top);
    placed_ = RECT{placed_.left, placed_.top, placed_.left + (r.right - r.left),
                   placed_.top + (r.bottom - r.top)};
    ::SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    for (auto& peer : peers_) peer->rescale();
    setIcons();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void FormWindow::place() {
    RECT r = wantedRect();
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (form_.startPosition() == StartPosition::CentreScreen) {
        // A centred window keeps the place it was given; only its size follows.
        RECT now;
        GetWindowRect(hwnd_, &now);
        OffsetRect(&r, now.left - r.left, now.top - r.top);
        flags |= SWP_NOMOVE;
    }
    placed_ = r;
    ::SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

void FormWindow::centre() {
    RECT r;
    GetWindowRect(hwnd_, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // On the monitor the window is on.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &info))
        screen = info.rcMonitor;
    const int x = screen.left + (screen.right - screen.left - w) / 2;
    const int y = screen.top + (screen.bottom - screen.top - h) / 2;
    placed_ = RECT{x, y, x + w, y + h};
    ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::visibilityChanged() {
    // A window coming into view appears once the handler that showed it is done with it:
    // its size, its controls' places and its rows are set while it is hidden, and it is
    // drawn once, not again at each of those steps. (A modal loop that the handler runs,
    // a message box's, shows it then.)
    if (form_.Visible() && !IsWindowVisible(hwnd_)) {
        if (showPending_) return;
        showPending_ = true;
        host_.later([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) return;
            showPending_ = false;
            // Not after the program's end, which hid its windows.
            if (!attached_ || (Runtime::exists() && Runtime::current().ended())) return;
            show();
            holdBand();
        });
        return;
    }
    show();
    holdBand();
}

void FormWindow::show() {
    if (!form_.Visible()) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    if (form_.startPosition() == StartPosition::CentreScreen && !shownOnce_) centre();
    shownOnce_ = true;
    // A dialog takes the keyboard when it opens; the bar and the small windows do not
    // take it from the program the user is working in.
    const bool dialog = form_.borderStyle() == BorderStyle::FixedDialog;
    ShowWindow(hwnd_, dialog ? SW_SHOW : SW_SHOWNA);
    // Showing a window that is already shown brings it forward, above its own band.
    ::SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | (dialog ? 0 : SWP_NOACTIVATE));
    if (dialog) SetForegroundWindow(hwnd_);
}

void FormWindow::windowChanged(Change what) {
    if (hwnd_ == nullptr || !attached_) return;
    switch (what) {
        case Change::Geometry:
            place();
            if (form_.dockedAtTop()) holdBand();
            break;
        case Change::Visible: visibilityChanged(); break;
        case Change::Docking: holdBand(); break;
        case Change::Topmost:
            ::SetWindowPos(hwnd_, form_.topmost() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        case Change::Text: SetWindowTextW(hwnd_, wide(form_.Caption()).c_str()); break;
        case Change::Colours: InvalidateRect(hwnd_, nullptr, TRUE); break;
        case Change::AccessibleName: setAccessibleName(host_, hwnd_, form_.accessibleName()); break;
        default: break;
    }
}

void FormWindow::controlChanged(Control& control, Change what) {
    if (!attached_ || control.peer == nullptr) return;
    static_cast<ControlPeer*>(control.peer)->apply(what);
}

void FormWindow::refresh() {
    if (hwnd_ && attached_ && IsWindowVisible(hwnd_))
        RedrawWindow(hwnd_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void FormWindow::holdBand() {
    if (holdingBand_) return;
    if (!(attached_ && form_.dockedAtTop() && form_.Visible())) {
        if (appBar_) appBar_->remove();
        return;
    }
    if (!appBar_) appBar_ = std::make_unique<AppBar>(hwnd_, kAppBarCallback);
    holdingBand_ = true;
    const RECT wanted = wantedRect();
    const RECT given = appBar_->hold(wanted);
    if (!EqualRect(&given, &wanted))
        ::SetWindowPos(hwnd_, nullptr, given.left, given.top, given.right - given.left,
                       given.bottom - given.top, SWP_NOZORDER | SWP_NOACTIVATE);
    holdingBand_ = false;
}

void FormWindow::appBarNote(WPARAM note, LPARAM value) {
    switch (note) {
        case ABN_POSCHANGED: holdBand(); break;
        case ABN_FULLSCREENAPP:
            // Below a full-screen window while it is there; back on top after.
            if (value != 0)
                ::SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            else if (form_.topmost())
                ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        default: break;
    }
}

void FormWindow::detach() {
    attached_ = false;
    appBar_.reset();
    for (auto& peer : peers_) peer->detach();
    form_.peer = nullptr;
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

ControlPeer* FormWindow::peerOf(HWND child) const {
    // A combo box's edit field speaks for the combo box.
    for (HWND w = child; w != nullptr && w != hwnd_; w = GetParent(w)) {
        auto it = byWindow_.find(w);
        if (it != byWindow_.end()) return it->second;
    }
    return nullptr;
}

void FormWindow::paintBackground(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, brushOf(form_.BackColor()));
}

void FormWindow::nativeChanged(const WINDOWPOS& pos) {
    const bool moved = !(pos.flags & SWP_NOMOVE) && (pos.x != placed_.left || pos.y != placed_.top);
    const bool resized = !(pos.flags & SWP_NOSIZE) && !sameSize(placed_, pos);
    if (resized) {
        nativeResized(pos);
    } else if (moved && IsWindowVisible(hwnd_)) {
        // The window manager or the user moved the window (an Alt+drag, a keyboard move,
        // the desktop's move loop): the form holds where it really is.
        OffsetRect(&placed_, pos.x - placed_.left, pos.y - placed_.top);
        Form* form = &form_;
        const auto [left, top] = twipsAt(POINT{pos.x, pos.y});
        Runtime::current().dispatch([=] { form->nativeMoved(left, top); });
    }
}

void FormWindow::nativeResized(const WINDOWPOS& pos) {
    RECT window{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    placed_ = window;
    int width = pos.cx, height = pos.cy;
    if (form_.borderStyle() == BorderStyle::FixedDialog) {
        RECT client;
        GetClientRect(hwnd_, &client);
        width = client.right;
        height = client.bottom;
    }
    Form* form = &form_;
    const auto [left, top] = twipsAt(POINT{window.left, window.top});
    const int dpi = dpi_;
    Runtime::current().dispatch(
        [=] { form->nativeGeometry(left, top, toTwips(width, dpi), toTwips(height, dpi)); });
}

LRESULT CALLBACK FormWindow::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<FormWindow*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (form_.borderStyle() == BorderStyle::SizableNoCaption) {
        LRESULT result = 0;
        if (frame::handle(hwnd_, framePixels(), message, wParam, lParam, result)) return result;
    }
    switch (message) {
        case WM_ERASEBKGND: paintBackground(reinterpret_cast<HDC>(wParam)); return 1;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            const int least = 2 * framePixels() + 1;
            limits->ptMinTrackSize = POINT{least, least};
            limits->ptMaxTrackSize = POINT{2 * GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                           2 * GetSystemMetrics(SM_CYVIRTUALSCREEN)};
            return 0;
        }
        case WM_DPICHANGED:
            dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            if (appBar_ && appBar_->registered()) holdBand();
            return 0;
        case WM_WINDOWPOSCHANGED:
            if (attached_) nativeChanged(*reinterpret_cast<WINDOWPOS*>(lParam));
            if (appBar_) appBar_->moved();
            break;
        case WM_ACTIVATE:
            if (appBar_) appBar_->activated();
            break;
        case kAppBarCallback: appBarNote(wParam, lParam); return 0;
        case WM_DISPLAYCHANGE:
            if (appBar_ && appBar_->registered()) holdBand();
            // Every window hears it; only a docked strip has to be placed anew, and
            // it tells the program.
            if (attached_ && form_.dockedAtTop() && Runtime::exists())
                Runtime::current().screensChanged();
            break;
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETWORKAREA && appBar_ && appBar_->registered()) holdBand();
            break;
        case WM_ENDSESSION:
            // The session ends without the program's own ending: the band goes now.
            if (wParam != 0 && appBar_) appBar_->remove();
            return 0;
        case WM_CLOSE:
            // The desktop's close command goes through the form; only some forms close.
            if (attached_) form_.nativeClose();
            return 0;
        case WM_COMMAND:
            if (lParam != 0) {
                if (ControlPeer* peer = peerOf(reinterpret_cast<HWND>(lParam)))
                    peer->notified(HIWORD(wParam));
            }
            return 0;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            ControlPeer* peer = item != nullptr ? peerOf(item->hwndItem) : nullptr;
            if (peer != nullptr && peer->drawItem(*item)) return TRUE;
            break;
        }
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            if (ControlPeer* peer = peerOf(reinterpret_cast<HWND>(lParam))) {
                if (HBRUSH brush = peer->colours(reinterpret_cast<HDC>(wParam)))
                    return reinterpret_cast<LRESULT>(brush);
            }
            break;
        case WM_SETFOCUS: {
            // The keyboard goes to the form's focus control, or its first control that takes it.
            Control* focus = form_.focusControl();
            HWND target = focus && focus->peer ? static_cast<ControlPeer*>(focus->peer)->hwnd()
                                               : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
            if (target && IsWindowVisible(target) && IsWindowEnabled(target)) SetFocus(target);
            return 0;
        }
        default:
            // Explorer started again: a docked strip registers anew.
            if (message == taskbarCreated() && appBar_) {
                appBar_->forget();
                holdBand();
            }
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace platform::gui::win32
