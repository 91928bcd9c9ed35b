// Dragging out of the program: a row of the list leaves as text that any
// other program can take (OLE drag and drop).
#pragma once

#include <string>

namespace platform::win32 {

// Runs the desktop's drag loop with text as CF_UNICODETEXT and CF_TEXT; returns
// when the user has dropped it or given up. True when another window took it.
bool dragTextOut(const std::string& text);

}  // namespace platform::win32
