// The launchbar's launch commands: double-click, "Launch Selected",
// "Open URL" and "Help".
#include "bookmarks/bookmark_entry.h"
#include "launchbar/launchbar_window.h"
#include "launchbar/shell_open.h"
#include "platform/forms/services.h"
#include "platform/launch/shell_open.h"

namespace {
void openWithShell(const std::string& target) {
    launch::shellOpen(target, platform::shell::ShowDefault, "", "", "open");
}
}  // namespace

void LaunchbarWindow::onListDoubleClick() {
    selectedIndex = static_cast<std::int16_t>(list.ListIndex());
    selectedUrl = bookmarks::expandEntry(list.List(selectedIndex));
    openWithShell(selectedUrl);
}

void LaunchbarWindow::launchSelected() {
    if (list.ListIndex() == -1) return;
    onListDoubleClick();
}

void LaunchbarWindow::openUrl() {
    typedUrl =
        platform::InputBox("Enter the URL of the site you would like to view", "Open URL", "");
    if (typedUrl.empty()) return;
    openWithShell(typedUrl);
}

void LaunchbarWindow::showHelp() {
    openWithShell(platform::App::HelpPath());
}
