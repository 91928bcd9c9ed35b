// Dragging out of the program (OLE drag and drop): a row of the list leaves as
// text, with the address it stands for as a link; the bolt as an image.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::gui::win32 {

// Runs the desktop's drag loop with the data given as (MIME type, bytes), in the
// Windows formats other programs read: text/plain as CF_UNICODETEXT and CF_TEXT,
// text/uri-list (its first address) as the shell's URL formats, text/x-moz-url as
// Firefox's own, image/bmp (a whole .bmp file) as CF_DIB. Returns when the user has
// dropped it or given up; true when another window took it.
bool dragOut(const std::vector<std::pair<std::string, std::string>>& formats);

}  // namespace platform::gui::win32
