// The notification icon's presses, hiding the launchbar to the mini window,
// and Exit.
#include "launchbar/launchbar_window.h"
#include "miniwindow/mini_window.h"
#include "platform/forms/runtime.h"
#include "platform/forms/services.h"

void LaunchbarWindow::onHideLabelClick() {
    hideLaunchbar();
}

void LaunchbarWindow::hideLaunchbar() {
    MiniWindow& mini = platform::form<MiniWindow>();
    setTopmost(false);
    Hide();
    mini.Load();
    mini.Show();
    mini.setTopmost(true);
    mini.Refresh();
}

void LaunchbarWindow::onTrayIconPress(platform::TrayPress press) {
    if (press == platform::TrayPress::Left) {
        MiniWindow& mini = platform::form<MiniWindow>();
        Hide();
        mini.Show();
        mini.Refresh();
    } else if (press == platform::TrayPress::Right) {
        MiniWindow& mini = platform::form<MiniWindow>();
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
    (void)trayIcon.remove();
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
    setTopmost(true);
    Show();
    Refresh();
}
