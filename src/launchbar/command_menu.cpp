// The command menu (the list's right-click menu): its items, its keys, and the About
// command.
#include <functional>

#include "about/about_window.h"
#include "launchbar/launchbar_window.h"
#include "platform/forms/runtime.h"

void LaunchbarWindow::buildCommandMenu() {
    commandMenu.name = "mnuCommands";
    commandMenu.caption = "&Commands";
    commandMenu.visible = false;
    auto item = [this](const char* name, const char* caption, void (LaunchbarWindow::*handler)()) {
        commandMenu.items.push_back(
            {name, caption,
             handler ? std::function<void()>([this, handler] { (this->*handler)(); })
                     : std::function<void()>()});
    };
    item("mnuLaunch", "Launch Selected", &LaunchbarWindow::launchSelected);
    item("mnuHide", "Hide Launchbar", &LaunchbarWindow::hideLaunchbar);
    item("Sep6", "-", nullptr);
    item("mnuCopy", "Copy Selected", &LaunchbarWindow::copySelected);
    item("mnuAddClip", "Paste from Clipboard", &LaunchbarWindow::pasteFromClipboard);
    item("mnuRemove", "Remove Selected", &LaunchbarWindow::removeSelected);
    item("Sep2", "-", nullptr);
    item("mnuSaveAll", "Save List", &LaunchbarWindow::saveList);
    item("mnuClearList", "Clear List", &LaunchbarWindow::clearList);
    item("mnuWipeList", "Wipe List", &LaunchbarWindow::wipeList);
    item("Sep3", "-", nullptr);
    item("mnuOpenURL", "Open URL", &LaunchbarWindow::openUrl);
    item("Sep8", "-", nullptr);
    item("mnuHelp", "Help", &LaunchbarWindow::showHelp);
    item("mnuAbout", "About Brevant", &LaunchbarWindow::showAbout);
    item("mnuExit", "Exit", &LaunchbarWindow::exitProgram);
}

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
