// The notification icon's presses, hiding the launchbar to the mini window,
// and Exit.
#include "launchbar/launchbar_window.h"
#include "miniwindow/mini_window.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace {
constexpr std::uint32_t kSwpKeep = platform::SWP_NOMOVE | platform::SWP_NOSIZE;
}

void LaunchbarWindow::onHideLabelClick() {
    hideLaunchbar();
}

void LaunchbarWindow::hideLaunchbar() {
    MiniWindow& mini = platform::form<MiniWindow>();
    platform::SetWindowPos(hWnd(), platform::HWND_NOTOPMOST, 0, 0, 0, 0, kSwpKeep);
    Hide();
    mini.Load();
    mini.Show();
    platform::SetWindowPos(mini.hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, kSwpKeep);
    mini.Refresh();
}

void LaunchbarWindow::onTrayHostMouseMove(std::int16_t, std::int16_t, platform::Single x,
                                          platform::Single) {
    const platform::Single n = x / platform::Screen::TwipsPerPixelX();
    MiniWindow& mini = platform::form<MiniWindow>();
    if (n == static_cast<platform::Single>(platform::WM_LBUTTONDOWN)) {
        Hide();
        mini.Show();
        mini.Refresh();
    } else if (n == static_cast<platform::Single>(platform::WM_RBUTTONDOWN)) {
        Hide();
        mini.Hide();
    }
}

void LaunchbarWindow::exitProgram() {
    const platform::Single step = Height() / 30;
    for (int i = 0; i < 29; ++i) {
        (void)setHeight(Height() - step);
        Refresh();
    }
    removeTrayIcon();
    Unload();
    platform::End();
}

void LaunchbarWindow::removeTrayIcon() {
    iconRecord = platform::NOTIFYICONDATA{};
    iconRecord.cbSize = platform::NOTIFYICONDATA::Size;
    iconRecord.hWnd = trayHost.hWnd();
    iconRecord.uID = 1;
    platform::Shell_NotifyIconA(platform::NIM_DELETE, iconRecord);
}

void LaunchbarWindow::onTrayHostLost() {
    MiniWindow* mini = platform::Runtime::current().existing<MiniWindow>();
    if (Visible() || (mini != nullptr && mini->Visible())) return;
    // As a left press on the icon does.
    MiniWindow& shown = platform::form<MiniWindow>();
    shown.Show();
    shown.Refresh();
}

void LaunchbarWindow::comeForward() {
    // As a double-click on the mini window's bolt does.
    if (MiniWindow* mini = platform::Runtime::current().existing<MiniWindow>();
        mini && mini->loaded()) {
        mini->onBoltDoubleClick();
        return;
    }
    platform::SetWindowPos(hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, kSwpKeep);
    Show();
    Refresh();
}
