// The program's icons in the desktop's notification area, and a watch on the
// notification area while no window of the program is shown.
#pragma once

#include <QSystemTrayIcon>
#include <map>
#include <memory>
#include <string>

#include "platform/backend.h"

class QTimer;

namespace platform {

class TrayIcons {
public:
    TrayIcons() = default;
    ~TrayIcons();
    TrayIcons(const TrayIcons&) = delete;
    TrayIcons& operator=(const TrayIcons&) = delete;

    bool show(TrayIconKey key, const Picture* picture, const std::string& tip,
              TrayPressHandler onPress);
    bool remove(TrayIconKey key);
    void hideAll();
    const QSystemTrayIcon* first() const;

    // Call when a window was shown or hidden. Losing the notification area matters
    // only while no window is shown: the program would be out of reach. Only then is
    // it asked after, and the runtime told when it goes.
    void watchHost();

private:
    std::map<TrayIconKey, std::unique_ptr<QSystemTrayIcon>> icons_;
    QTimer* watch_ = nullptr;  // runs only while no window is shown
    bool reachable_ = true;
};

}  // namespace platform
