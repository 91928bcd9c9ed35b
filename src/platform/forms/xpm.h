// The pixels of a picture's XPM text, for the places that draw a picture
// themselves: the Win32 backend's icons and the icon file of brevant.exe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PixelImage {
    int width = 0;
    int height = 0;
    // Row by row from the top: 0xAARRGGBB, fully opaque or fully transparent (0).
    std::vector<std::uint32_t> pixels;
};

// The image of XPM lines (header "W H N C", N colour lines "<C chars> c <value>"
// with #RRGGBB or None, H rows), or nothing when they are not one.
std::optional<PixelImage> decodeXpm(const std::vector<std::string>& xpm);

}  // namespace platform
