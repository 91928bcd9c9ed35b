// The modal dialogs: the message box, the single-line prompt and the pop-up menu.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/forms/forms.h"

class QWidget;

namespace platform {

// A message box with an OK button only and no icon; Ctrl+C copies its text.
void showMessageBox(const std::string& text, const std::string& caption);
// The typed text after OK, nothing after Cancel or closing.
std::optional<std::string> askForText(const std::string& prompt, const std::string& title,
                                      const std::string& initial);
// The index of the item chosen from the menu opened at the pointer (or at the
// anchor's selected row), nothing when it was dismissed.
std::optional<std::size_t> choosePopupItem(QWidget* parent, const Menu& menu,
                                           const Control* anchor);

}  // namespace platform
