// The tool tips of one window's controls. They show whenever the pointer
// rests on a control, whether or not the window is active. Nobody can rest on
// a control before it is drawn: the tips are made after the first frame.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace platform::gui::win32 {

class Host;

class ToolTips {
public:
    ToolTips(HWND owner, Host& host);
    ~ToolTips();
    ToolTips(const ToolTips&) = delete;
    ToolTips& operator=(const ToolTips&) = delete;

    // The tip of a control window; an empty text removes it.
    void set(HWND control, const std::string& text);

private:
    void apply(HWND control, const std::string& text);

    HWND owner_;
    Host& host_;
    std::map<HWND, std::string> held_;  // tips given before the first frame
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    HWND tips_ = nullptr;
    std::set<HWND> tools_;
};

}  // namespace platform::gui::win32
