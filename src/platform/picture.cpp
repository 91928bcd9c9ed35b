#include "platform/picture.h"

#include <sstream>

namespace platform {

Picture::Picture(std::vector<std::string> xpm) : xpm_(std::move(xpm)) {
    if (!xpm_.empty()) {
        std::istringstream header(xpm_.front());
        header >> width_ >> height_;
    }
}

Picture::~Picture() = default;

}  // namespace platform
