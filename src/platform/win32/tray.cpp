/*
 * Shows notification-area icons for the host window, each kept in icons_ under an integer key with
 * its picture, tip, press handler and shown flag. Presses arrive as kTrayCallback messages and
 * become TrayPress values with the buttons down. A taskbar restart adds every icon again. While
 * icons exist, a timer polls for the taskbar window and reports its loss through onAreaLost_.
 */
#include "platform/win32/tray.h"

#include "platform/win32/windows_api.h"

#include <shellapi.h>

#include <optional>

#include "platform/win32/host.h"
#include "platform/win32/icons.h"
#include "platform/win32/text.h"

namespace platform::win32 {

namespace {

constexpr UINT kTrayCallback = WM_APP + 2;

// The mouse message the notification area reports, as a press of the program's own.
std::optional<TrayPress> pressOf(LPARAM mouseMessage) {
    // The low word of lParam holds the mouse message, and wParam carries the icon's key.
    switch (LOWORD(mouseMessage)) {
        case WM_LBUTTONDOWN: return TrayPress::Left;
        case WM_RBUTTONDOWN: return TrayPress::Right;
        case WM_LBUTTONDBLCLK: return TrayPress::LeftDouble;
        case WM_MBUTTONDOWN: return TrayPress::Middle;
        default: return std::nullopt;  // moves and releases
    }
}

// The taskbar's window, which holds the notification area.
bool areaPresent() {
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

// The buttons down now; the one the press was made with counts as down.
std::int16_t buttonsWith(TrayPress press) {
    std::int16_t buttons = 0;
    // Buttons add up as 1, 2 and 4: a right press while the left button is held gives 3.
    if (press == TrayPress::Left || press == TrayPress::LeftDouble ||
        GetAsyncKeyState(VK_LBUTTON) < 0)
        buttons += 1;
    if (press == TrayPress::Right || GetAsyncKeyState(VK_RBUTTON) < 0) buttons += 2;
    if (press == TrayPress::Middle || GetAsyncKeyState(VK_MBUTTON) < 0) buttons += 4;
    return buttons;
}

NOTIFYICONDATAW recordFor(HWND host, int key) {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = host;
    record.uID = static_cast<UINT>(key);
    return record;
}

}  // namespace

TrayIcons::TrayIcons(Host& host) : host_(host) {
    host_.on(kTrayCallback, [this](WPARAM id, LPARAM mouse) -> LRESULT {
        auto it = icons_.find(static_cast<int>(id));
        const auto press = pressOf(mouse);
        if (it != icons_.end() && press && it->second.onPress) {
            // Copied first, as the handler may erase this entry and with it the function it holds.
            const OnPress onPress = it->second.onPress;  // the press may hide the icon
            onPress(*press, buttonsWith(*press));
        }
        return 0;
    });
    // Sent to every top-level window when the taskbar starts: icons are shown anew.
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    if (taskbarCreated != 0) {
        host_.on(taskbarCreated, [this](WPARAM, LPARAM) -> LRESULT {
            areaThere_ = true;
            // Each shown flag comes from the fresh add, so an icon whose add failed is not removed
            // later.
            for (auto& [key, icon] : icons_) icon.shown = add(key, icon);
            return 0;
        });
    }
    watch_ = host_.newTimer();
}

void TrayIcons::watchArea() {
    // With no icons the timer stops; the next show starts it again.
    if (icons_.empty()) {
        host_.stopTimer(watch_);
        return;
    }
    areaThere_ = areaPresent();
    host_.startTimer(watch_, 2000, [this] {
        const bool there = areaPresent();
        // Only a change from present to absent counts, so an area that stays missing calls
        // onAreaLost_ once.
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

bool TrayIcons::add(int key, const Icon& icon) {
    NOTIFYICONDATAW record = recordFor(host_.hwnd(), key);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kTrayCallback;
    record.hIcon = iconOf(icon.picture);
    const std::wstring tip = wide(icon.tip);
    // lstrcpynW cuts a long tip to the record's buffer, keeping a terminating NUL.
    lstrcpynW(record.szTip, tip.c_str(), static_cast<int>(std::size(record.szTip)));
    return Shell_NotifyIconW(NIM_ADD, &record) != FALSE;
}

void TrayIcons::remove(int key) {
    NOTIFYICONDATAW record = recordFor(host_.hwnd(), key);
    Shell_NotifyIconW(NIM_DELETE, &record);
}

bool TrayIcons::show(int key, const Picture* picture, const std::string& tip, OnPress onPress) {
    // A key already in use is refused, and the existing icon stays as it is.
    if (icons_.count(key)) return false;
    Icon& added = icons_[key] = Icon{picture, tip, std::move(onPress), false};
    added.shown = add(key, added);
    watchArea();
    return true;
}

bool TrayIcons::hide(int key) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return false;
    // Only an icon the shell shows is deleted from it; the entry is dropped either way.
    if (it->second.shown) remove(key);
    icons_.erase(it);
    watchArea();
    return true;
}

void TrayIcons::hideAll() {
    for (auto& [key, icon] : icons_)
        if (icon.shown) remove(key);
    icons_.clear();
    watchArea();
}

}  // namespace platform::win32
