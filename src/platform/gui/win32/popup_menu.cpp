#include "platform/gui/win32/popup_menu.h"

#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

std::optional<std::size_t> trackPopupMenu(HWND owner, const Menu& menu, POINT at) {
    HMENU popup = CreatePopupMenu();
    if (popup == nullptr) return std::nullopt;
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        if (item.separator()) {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        } else {
            // Command ids start at 1: 0 means that nothing was chosen.
            AppendMenuW(popup, MF_STRING, i + 1, wide(item.caption).c_str());
        }
    }
    // The menu closes when the user clicks elsewhere only if its owner is in the foreground.
    SetForegroundWindow(owner);
    const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
        popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    DestroyMenu(popup);
    if (chosen == 0) return std::nullopt;
    return static_cast<std::size_t>(chosen - 1);
}

}  // namespace platform::gui::win32
