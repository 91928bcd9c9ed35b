// The launchbar: a narrow, borderless, always-on-top window showing the
// bookmark list, with the "Hide" and "Move " labels, the notification icon and
// the command menu. It lives for the whole run. The list it is given holds its
// rows in the window's list control, and the window applies the list's
// appearance to that control.
#pragma once

#include <cstdint>
#include <string>

#include "bookmarks/bookmark_list.h"
#include "platform/forms/dataobject.h"
#include "platform/forms/forms.h"
#include "platform/forms/monitors.h"
#include "platform/forms/tray_icon.h"

class LaunchbarWindow : public platform::Form {
public:
    explicit LaunchbarWindow(bookmarks::BookmarkList& bookmarks);

    // The bookmark list, shown in the list control.
    bookmarks::BookmarkList& bookmarkList;

    // Controls, in creation order.
    platform::ListBox list;
    platform::Label hideLabel;
    platform::Label moveLabel;
    platform::Menu commandMenu;
    // The bolt in the notification area, from load to exit.
    platform::TrayIcon trayIcon;

    // Window-level fields of the launch and copy commands.
    std::int16_t selectedIndex = 0;
    std::string selectedUrl;
    std::string typedUrl;
    std::int16_t copyIndex = 0;
    std::string copyText;

    bool docked() const { return docked_; }

    // Start-up and layout.
    void onInitialize() override;
    void onLoad() override;
    void onResize() override;

    // The bookmark list: load, add, save and editing commands.
    void loadList();
    // Follows the list file as it changes from outside (another machine's Save arriving
    // through a sync tool), and takes the rows of conflict copies beside it.
    void followStore();
    void watchStore();
    void applyAppearance(const bookmarks::Appearance& look);
    void onListDrop(platform::DataObject& data, std::int32_t& effect, std::int16_t buttons,
                    std::int16_t shift, platform::Single x, platform::Single y);
    void pasteFromClipboard();
    void saveList();
    void removeSelected();
    void clearList();
    void wipeList();
    void copySelected();

    // Launching.
    void onListDoubleClick();
    void launchSelected();
    void openUrl();
    void showHelp();

    // Moving and docking.
    void onMoveLabelPress(std::int16_t buttons, std::int16_t shift, platform::Single x,
                          platform::Single y);
    // The monitors changed: a docked strip goes back across the top of its monitor, or
    // of the primary one when its monitor is gone.
    void onScreensChanged();

    // Notification icon, hiding and exit.
    void onHideLabelClick();
    void hideLaunchbar();
    // Left: the mini window in place of the bar; right: both hidden; others: nothing.
    void onTrayIconPress(platform::TrayPress press);
    void exitProgram();
    void removeTrayIcon();
    // With the notification area gone, a hidden program could not be reached.
    void onTrayHostLost();
    // Another start on the same settings asked for the program.
    void comeForward();

    // Command menu.
    void buildCommandMenu();
    void onListPress(std::int16_t buttons, std::int16_t shift, platform::Single x,
                     platform::Single y);
    void onListKeyDown(std::int16_t& keyCode, std::int16_t shift);
    void showAbout();

protected:
    void design() override;

private:
    void dockOn(const platform::Monitor& monitor);

    bool docked_ = false;
    std::string dockedOn_;  // the name of the monitor the strip is docked on
    bool watchingStore_ = false;
};
