// The program's icon in the desktop's notification area: shown with a picture
// and a tip, removed, and its presses heard as TrayPress.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/backend.h"

namespace platform {

class Picture;

class TrayIcon {
public:
    TrayIcon();
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Shows the icon; with no notification area yet, it appears when one starts.
    // False when it is already shown or the desktop can show none.
    bool show(const Picture* picture, const std::string& tip);
    // False when it was not shown.
    bool remove();

    // A press on the icon, run as an event of the program.
    std::function<void(TrayPress press)> onPress;

private:
    TrayIconKey key_;
    // Lives as long as the icon object: a press that comes after is dropped.
    std::shared_ptr<TrayIcon*> self_;
};

}  // namespace platform
