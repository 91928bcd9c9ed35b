#include "platform/forms/picture.h"

#include <cstdlib>

namespace platform {

Picture::Picture(std::vector<std::string> xpm) : xpm_(std::move(xpm)) {
    if (!xpm_.empty()) {
        // The header starts "W H": read without a stream, which would bring the C++
        // runtime's locale code into the Windows executable.
        const char* at = xpm_.front().c_str();
        char* end = nullptr;
        const long width = std::strtol(at, &end, 10);
        const long height = end != at ? std::strtol(end, &end, 10) : 0;
        if (width > 0 && height > 0 && width < 65536 && height < 65536) {
            width_ = static_cast<int>(width);
            height_ = static_cast<int>(height);
        }
    }
}

Picture::~Picture() = default;

}  // namespace platform
