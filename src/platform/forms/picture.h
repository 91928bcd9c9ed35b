// A picture: a small palette image given as XPM text.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

class Picture {
public:
    // xpm: the lines of an XPM image (header, colours, rows), as in an .xpm file's array.
    explicit Picture(std::vector<std::string> xpm);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    const std::vector<std::string>& xpm() const { return xpm_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::vector<std::string> xpm_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform
