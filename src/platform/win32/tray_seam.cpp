// The runtime's seam asks for notification icons with the classic icon record
// and hears their presses as mouse message numbers. This is the one place of
// the backend that reads the record and makes those numbers; the tray itself
// (tray.h) speaks of icons, tips and presses.
#include "platform/runtime.h"
#include "platform/win32/tray.h"
#include "platform/win32/win32_backend.h"

namespace platform::win32 {

namespace {

std::uint32_t mouseMessageOf(TrayPress press) {
    switch (press) {
        case TrayPress::Left: return WM_LBUTTONDOWN;
        case TrayPress::Right: return WM_RBUTTONDOWN;
        case TrayPress::LeftDouble: return WM_LBUTTONDBLCLK;
        case TrayPress::Middle: return WM_MBUTTONDOWN;
    }
    return WM_MOUSEMOVE;
}

}  // namespace

bool Win32Backend::notifyIcon(std::uint32_t message, const NOTIFYICONDATA& record) {
    const auto id = std::make_pair(record.hWnd, record.uID);
    if (message == NIM_DELETE) {
        auto it = iconKeys_.find(id);
        if (it == iconKeys_.end()) return false;
        tray_->hide(it->second);
        iconKeys_.erase(it);
        return true;
    }
    if (message != NIM_ADD || iconKeys_.count(id)) return false;
    const Picture* picture = (record.uFlags & NIF_ICON) ? Picture::byHandle(record.hIcon) : nullptr;
    const std::string tip = (record.uFlags & NIF_TIP) ? record.tip() : std::string();
    TrayIcons::OnPress onPress;
    if (record.uFlags & NIF_MESSAGE) {
        const Handle owner = record.hWnd;
        const std::uint32_t callback = record.uCallbackMessage;
        onPress = [owner, callback](TrayPress press, std::int16_t buttons) {
            Runtime::current().notifyIconCallback(owner, callback, mouseMessageOf(press), buttons);
        };
    }
    const int key = nextIconKey_++;
    if (!tray_->show(key, picture, tip, std::move(onPress))) return false;
    iconKeys_[id] = key;
    return true;
}

}  // namespace platform::win32
