// Icons in the notification area, in the program's words: show an icon with
// a tip, hide it, and hear its presses (platform::TrayPress). The Win32 record
// and the callback's message numbers stay inside tray.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/forms/backend.h"
#include "platform/forms/picture.h"

namespace platform::gui::win32 {

class Host;

class TrayIcons {
public:
    explicit TrayIcons(Host& host);
    ~TrayIcons();
    TrayIcons(const TrayIcons&) = delete;
    TrayIcons& operator=(const TrayIcons&) = delete;

    // Shows the picture as an icon under the program's own key; false when that key is
    // taken. An icon that the notification area refused (no taskbar yet), or lost when
    // the taskbar restarted, appears when the taskbar (re)starts.
    bool show(TrayIconKey key, const Picture* picture, const std::string& tip,
              TrayPressHandler onPress);
    // False when no icon has that key.
    bool hide(TrayIconKey key);
    void hideAll();

    // Runs when the notification area goes away (the taskbar ended) while icons are
    // shown; they appear again when it restarts.
    void onAreaLost(std::function<void()> handler) { onAreaLost_ = std::move(handler); }

private:
    struct Icon {
        const Picture* picture;
        std::string tip;
        TrayPressHandler onPress;
        unsigned id;  // the number the notification area knows the icon by
        bool shown;
    };
    bool add(const Icon& icon);
    void remove(const Icon& icon);
    // The area is looked for every two seconds while there are icons.
    void watchArea();

    Host& host_;
    std::map<TrayIconKey, Icon> icons_;
    std::function<void()> onAreaLost_;
    std::uintptr_t watch_ = 0;
    unsigned nextId_ = 1;
    bool areaThere_ = true;
};

}  // namespace platform::gui::win32
