// Modal boxes: the message box (OK only, no icon) and the one-line prompt,
// a dialog built from a template in memory.
#pragma once

#include <optional>
#include <string>

namespace platform::gui::win32 {

void showMessageBox(const std::string& text, const std::string& caption);

// The text typed, after OK; nothing after Cancel or the close box.
std::optional<std::string> askForText(const std::string& prompt, const std::string& title,
                                      const std::string& initial);

}  // namespace platform::gui::win32
