#include "platform/gui/win32/tool_tips.h"

#include <commctrl.h>

#include "platform/gui/win32/host.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

TTTOOLINFOW toolFor(HWND owner, HWND control) {
    TTTOOLINFOW tool{};
    // The oldest size that carries every field used here: any comctl32 accepts it.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    return tool;
}

}  // namespace

ToolTips::ToolTips(HWND owner, Host& host) : owner_(owner), host_(host) {}

ToolTips::~ToolTips() {
    if (tips_) DestroyWindow(tips_);
}

void ToolTips::set(HWND control, const std::string& text) {
    if (host_.firstFrameOut()) {
        apply(control, text);
        return;
    }
    const bool first = held_.empty();
    held_[control] = text;
    if (!first) return;
    host_.afterFirstFrame([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        for (const auto& [control, text] : held_) apply(control, text);
        held_.clear();
    });
}

void ToolTips::apply(HWND control, const std::string& text) {
    TTTOOLINFOW tool = toolFor(owner_, control);
    if (text.empty()) {
        if (tips_ && tools_.erase(control)) SendMessageW(tips_, TTM_DELTOOLW, 0, (LPARAM)&tool);
        return;
    }
    if (tips_ == nullptr) {
        // The tip's window class comes with the common controls' bars.
        static const bool registered = [] {
            INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
            return InitCommonControlsEx(&classes) != FALSE;
        }();
        (void)registered;
        tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        if (tips_ == nullptr) return;
    }
    std::wstring wideText = wide(text);
    tool.lpszText = wideText.data();
    if (tools_.insert(control).second)
        SendMessageW(tips_, TTM_ADDTOOLW, 0, (LPARAM)&tool);
    else
        SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, (LPARAM)&tool);
}

}  // namespace platform::gui::win32
