// The desktop's clipboard, as plain text.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

namespace platform::win32 {

// The clipboard's text (CF_UNICODETEXT), or "" when it holds none.
std::string clipboardText(HWND owner);
void clearClipboard(HWND owner);
void putClipboardText(HWND owner, const std::string& text);

}  // namespace platform::win32
