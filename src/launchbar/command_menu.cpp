// The command menu, its keys, and the About command.
#include "about/about_window.h"
#include "launchbar/launchbar_window.h"
#include "platform/forms/runtime.h"

void LaunchbarWindow::onListPress(std::int16_t buttons, std::int16_t, platform::Single,
                                  platform::Single) {
    if (buttons == platform::button::Right) PopupMenu(commandMenu);
}

// The keyboard's way to the commands: the context-menu key or shift+F10 opens the
// menu at the selected row, and Return launches the selected row as a double-click does.
void LaunchbarWindow::onListKeyDown(std::int16_t& keyCode, std::int16_t shift) {
    if (keyCode == platform::key::Apps ||
        (keyCode == platform::key::F10 && shift == platform::shift::Shift)) {
        keyCode = 0;
        PopupMenu(commandMenu, &list);
    } else if (keyCode == platform::key::Return && shift == 0) {
        keyCode = 0;
        if (list.ListIndex() != -1) onListDoubleClick();
    }
}

void LaunchbarWindow::showAbout() {
    Hide();
    AboutWindow& about = platform::form<AboutWindow>();
    about.Show();
    about.Refresh();
}
