// Modal boxes: the message box (OK only, no icon), the box of a long text and the
// one-line prompt, the last two dialogs built from a template in memory.
#pragma once

#include <optional>
#include <string>

namespace platform::gui::win32 {

void showMessageBox(const std::string& text, const std::string& caption);

// A long text (--help's) in a box of a fixed size that fits any screen from 768 pixels
// high at any scale: the text wraps to the box's width and scrolls in it, and can be
// selected and copied; OK (or Return, or Escape) closes it.
void showLongText(const std::string& text, const std::string& caption);

// The text typed, after OK; nothing after Cancel or the close box.
std::optional<std::string> askForText(const std::string& prompt, const std::string& title,
                                      const std::string& initial);

}  // namespace platform::gui::win32
