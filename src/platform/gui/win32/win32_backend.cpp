#include "platform/gui/win32/win32_backend.h"

#include <algorithm>

#include "platform/forms/runtime.h"
#include "platform/gui/win32/clipboard.h"
#include "platform/gui/win32/dialogs.h"
#include "platform/gui/win32/folder_watch.h"
#include "platform/gui/win32/form_window.h"
#include "platform/gui/win32/host.h"
#include "platform/gui/win32/icons.h"
#include "platform/gui/win32/mouse.h"
#include "platform/gui/win32/move_loop.h"
#include "platform/gui/win32/paint_tools.h"
#include "platform/gui/win32/popup_menu.h"
#include "platform/gui/win32/screen.h"
#include "platform/gui/win32/shell_open.h"
#include "platform/gui/win32/timers.h"
#include "platform/gui/win32/tray.h"

namespace platform::gui::win32 {

Win32Backend::Win32Backend()
    : host_(std::make_unique<Host>()),
      timers_(std::make_unique<Timers>(*host_)),
      tray_(std::make_unique<TrayIcons>(*host_)) {
    tray_->onAreaLost([] {
        if (Runtime::exists()) Runtime::current().trayHostLost();
    });
}

Win32Backend::~Win32Backend() {
    folderWatch_.reset();
    tray_->hideAll();
    timers_->stopAll();
    windows_.clear();
    host_->runPending();
    freeIcons();
    freePaintTools();
}

FormWindow* Win32Backend::windowOf(Form& form) const {
    return static_cast<FormWindow*>(form.peer);
}

void Win32Backend::createWindow(Form& form) {
    auto window = std::make_unique<FormWindow>(form, *host_);
    form.peer = window.get();
    windows_.push_back(std::move(window));
}

void Win32Backend::destroyWindow(Form& form) {
    for (Control* c : form.controls())
        if (c->kind() == ControlKind::Timer) timers_->stop(*c);
    FormWindow* window = windowOf(form);
    if (window == nullptr) return;
    window->detach();
    // The handler that unloaded the form may be running inside one of the window's
    // messages: the native window goes once that message is done.
    host_->later([this, window] {
        std::erase_if(windows_, [window](const auto& w) { return w.get() == window; });
    });
}

void Win32Backend::windowChanged(Form& form, Change what) {
    if (FormWindow* window = windowOf(form)) window->windowChanged(what);
}

void Win32Backend::controlChanged(Control& control, Change what) {
    if (what == Change::Timer) {
        timers_->update(static_cast<Timer&>(control));
        return;
    }
    if (FormWindow* window = windowOf(control.owner())) window->controlChanged(control, what);
}

void Win32Backend::refresh(Form& form) {
    if (FormWindow* window = windowOf(form)) window->refresh();
}

void Win32Backend::messageBox(const std::string& text, const std::string& caption) {
    showMessageBox(text, caption);
}

std::optional<std::string> Win32Backend::inputBox(const std::string& prompt,
                                                  const std::string& title,
                                                  const std::string& initial) {
    return askForText(prompt, title, initial);
}

std::optional<std::size_t> Win32Backend::popupMenu(Form& form, const Menu& menu,
                                                   const Control* anchor) {
    FormWindow* window = windowOf(form);
    // At the pointer; from the keyboard, at the control the user is on.
    POINT at;
    GetCursorPos(&at);
    if (anchor != nullptr && anchor->peer != nullptr)
        at = static_cast<const ControlPeer*>(anchor->peer)->menuAnchor();
    return trackPopupMenu(window ? window->hwnd() : host_->hwnd(), menu, at);
}

std::optional<std::pair<Single, Single>> Win32Backend::moveLoop(Form& form) {
    FormWindow* window = windowOf(form);
    if (window == nullptr) return std::nullopt;
    const auto dropped = runMoveLoop(window->hwnd(), lastLeftPress());
    if (!dropped) return std::nullopt;
    return FormWindow::twipsAt(*dropped);
}

ClipboardText Win32Backend::clipboardText() {
    return platform::gui::win32::clipboardText(host_->hwnd());
}

void Win32Backend::clipboardClear() {
    clearClipboard(host_->hwnd());
}

void Win32Backend::clipboardSetText(const std::string& text) {
    putClipboardText(host_->hwnd(), text);
}

std::int32_t Win32Backend::shellExecute(const std::string& verb, const std::string& file,
                                        const std::string& parameters, const std::string& directory,
                                        std::int32_t showCommand) {
    return platform::gui::win32::shellExecute(verb, file, parameters, directory, showCommand);
}

bool Win32Backend::showTrayIcon(TrayIconKey key, const Picture* picture, const std::string& tip,
                                TrayPressHandler onPress) {
    return tray_->show(key, picture, tip, std::move(onPress));
}

bool Win32Backend::removeTrayIcon(TrayIconKey key) {
    return tray_->hide(key);
}

ScreenMetrics Win32Backend::screen() {
    return screenMetrics();
}

std::vector<Monitor> Win32Backend::monitors(const Form& form) {
    const auto* window = static_cast<const FormWindow*>(form.peer);
    std::vector<Monitor> all = monitorsAround(window != nullptr ? window->hwnd() : nullptr);
    return all.empty() ? Backend::monitors(form) : all;
}

bool Win32Backend::watchFolder(const file_system::Path& folder, std::function<void()> changed) {
    folderWatch_.reset();
    auto watch = std::make_unique<FolderWatch>(
        *host_, folder.native(), static_cast<UINT>(FolderQuietMs), std::move(changed));
    if (!watch->watching()) return false;
    folderWatch_ = std::move(watch);
    return true;
}

void Win32Backend::end() {
    folderWatch_.reset();
    tray_->hideAll();
    timers_->stopAll();
    for (auto& window : windows_) ShowWindow(window->hwnd(), SW_HIDE);
    PostQuitMessage(0);
}

}  // namespace platform::gui::win32
