// The pop-up menu, opened at the pointer.
#pragma once

#include "platform/win32/windows_api.h"

#include <cstddef>
#include <optional>

#include "platform/forms.h"

namespace platform::win32 {

// Shows the menu's items at the pointer for owner and waits for the user; the index
// of the chosen item, or nothing when the menu was dismissed.
std::optional<std::size_t> trackPopupMenu(HWND owner, const Menu& menu);

}  // namespace platform::win32
