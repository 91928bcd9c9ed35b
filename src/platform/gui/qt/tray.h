// The program's icons in the desktop's notification area, and a watch on the
// notification area while no window of the program is shown.
#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <map>
#include <memory>
#include <string>

#include "platform/forms/backend.h"

class QMenu;
class QTimer;

namespace platform {

class TrayIcons {
public:
    TrayIcons() = default;
    ~TrayIcons();
    TrayIcons(const TrayIcons&) = delete;
    TrayIcons& operator=(const TrayIcons&) = delete;

    // Until the program's first window has been painted, an icon is only made ready:
    // building it costs the start-up a few milliseconds and delays the first frame.
    bool show(TrayIconKey key, const Picture* picture, const std::string& tip,
              TrayPressHandler onPress);
    bool remove(TrayIconKey key);
    void hideAll();
    const QSystemTrayIcon* first() const;
    // The first frame is on the screen: the icons made ready appear now.
    void firstFramePainted();

    // Call when a window was shown or hidden. Losing the notification area matters
    // only while no window is shown: the program would be out of reach. Only then is
    // it asked after, and the runtime told when it goes.
    void watchHost();

private:
    struct Entry {
        const Picture* picture = nullptr;
        std::string tip;
        TrayPressHandler onPress;
        std::unique_ptr<QMenu> rightPress;  // on a StatusNotifier tray: see build(); outlives icon
        std::unique_ptr<QSystemTrayIcon> icon;  // built once the first frame is painted
    };
    void build(Entry& entry);

    std::map<TrayIconKey, Entry> icons_;
    QTimer* watch_ = nullptr;  // runs only while no window is shown
    bool reachable_ = true;
    bool framePainted_ = false;
};

}  // namespace platform
