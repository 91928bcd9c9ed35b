#include "platform/gui/win32/tray.h"

#include "platform/gui/win32/windows_api.h"

#include <shellapi.h>

#include <optional>

#include "platform/gui/win32/host.h"
#include "platform/gui/win32/icons.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

constexpr UINT kTrayCallback = WM_APP + 2;

// The mouse message the notification area reports, as a press of the program's own.
std::optional<TrayPress> pressOf(LPARAM mouseMessage) {
    switch (LOWORD(mouseMessage)) {
        case WM_LBUTTONDOWN: return TrayPress::Left;
        case WM_RBUTTONDOWN: return TrayPress::Right;
        case WM_LBUTTONDBLCLK: return TrayPress::DoubleClick;
        case WM_MBUTTONDOWN: return TrayPress::Middle;
        default: return std::nullopt;  // moves and releases
    }
}

// The taskbar's window, which holds the notification area.
bool areaPresent() {
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

// The notification area knows an icon by its window and a number of the window's.
NOTIFYICONDATAW recordFor(HWND host, unsigned id) {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = host;
    record.uID = id;
    return record;
}

}  // namespace

TrayIcons::TrayIcons(Host& host) : host_(host) {
    host_.on(kTrayCallback, [this](WPARAM id, LPARAM mouse) -> LRESULT {
        const auto press = pressOf(mouse);
        for (const auto& [key, icon] : icons_) {
            if (icon.id != id || !press || !icon.onPress) continue;
            const TrayPressHandler onPress = icon.onPress;  // the press may hide the icon
            onPress(*press);
            break;
        }
        return 0;
    });
    // Sent to every top-level window when the taskbar starts: icons are shown anew.
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    if (taskbarCreated != 0) {
        host_.on(taskbarCreated, [this](WPARAM, LPARAM) -> LRESULT {
            areaThere_ = true;
            for (auto& [key, icon] : icons_) icon.shown = add(icon);
            return 0;
        });
    }
    watch_ = host_.newTimer();
}

void TrayIcons::watchArea() {
    if (icons_.empty()) {
        host_.stopTimer(watch_);
        return;
    }
    areaThere_ = areaPresent();
    host_.startTimer(watch_, 2000, [this] {
        const bool there = areaPresent();
        const bool lost = areaThere_ && !there;
        areaThere_ = there;
        if (!lost) return;
        for (auto& [key, icon] : icons_) icon.shown = false;
        if (onAreaLost_) onAreaLost_();
    });
}

TrayIcons::~TrayIcons() {
    hideAll();
}

bool TrayIcons::add(const Icon& icon) {
    NOTIFYICONDATAW record = recordFor(host_.hwnd(), icon.id);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kTrayCallback;
    record.hIcon = iconOf(icon.picture);
    const std::wstring tip = wide(icon.tip);
    lstrcpynW(record.szTip, tip.c_str(), static_cast<int>(std::size(record.szTip)));
    return Shell_NotifyIconW(NIM_ADD, &record) != FALSE;
}

void TrayIcons::remove(const Icon& icon) {
    NOTIFYICONDATAW record = recordFor(host_.hwnd(), icon.id);
    Shell_NotifyIconW(NIM_DELETE, &record);
}

bool TrayIcons::show(TrayIconKey key, const Picture* picture, const std::string& tip,
                     TrayPressHandler onPress) {
    if (icons_.count(key)) return false;
    icons_[key] = Icon{picture, tip, std::move(onPress), nextId_++, false};
    // Not in the first frame: the icon follows it, as soon as it is out.
    host_.afterFirstFrame([this, key] {
        auto it = icons_.find(key);
        if (it == icons_.end() || it->second.shown) return;
        it->second.shown = add(it->second);
        watchArea();
    });
    return true;
}

bool TrayIcons::hide(TrayIconKey key) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return false;
    if (it->second.shown) remove(it->second);
    icons_.erase(it);
    watchArea();
    return true;
}

void TrayIcons::hideAll() {
    for (auto& [key, icon] : icons_)
        if (icon.shown) remove(icon);
    icons_.clear();
    watchArea();
}

}  // namespace platform::gui::win32
