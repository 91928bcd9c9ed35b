// The tool tips of one window's controls. They show whenever the pointer
// rests on a control, whether or not the window is active.
#pragma once

#include "platform/win32/windows_api.h"

#include <set>
#include <string>

namespace platform::win32 {

class ToolTips {
public:
    explicit ToolTips(HWND owner);
    ~ToolTips();
    ToolTips(const ToolTips&) = delete;
    ToolTips& operator=(const ToolTips&) = delete;

    // The tip of a control window; an empty text removes it.
    void set(HWND control, const std::string& text);

private:
    HWND owner_;
    HWND tips_ = nullptr;
    std::set<HWND> tools_;
};

}  // namespace platform::win32
