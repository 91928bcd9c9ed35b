// The desktop's clipboard, as plain text.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <string>

#include "platform/forms/backend.h"

namespace platform::gui::win32 {

// The clipboard's text (CF_UNICODETEXT). An owner that renders its text only when asked
// and does not answer within a second is not waited for (NoAnswer).
ClipboardText clipboardText(HWND owner);
void clearClipboard(HWND owner);
void putClipboardText(HWND owner, const std::string& text);

}  // namespace platform::gui::win32
