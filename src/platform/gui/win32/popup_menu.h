// The pop-up menu, opened at the pointer.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <cstddef>
#include <optional>

#include "platform/forms/forms.h"

namespace platform::gui::win32 {

// Shows the menu's items for owner at a point on the screen, and waits for the user;
// the index of the chosen item, or nothing when the menu was dismissed.
std::optional<std::size_t> trackPopupMenu(HWND owner, const Menu& menu, POINT at);

}  // namespace platform::gui::win32
