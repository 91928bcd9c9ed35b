#include "platform/xpm.h"

#include <map>
#include <sstream>

namespace platform {

namespace {

std::optional<std::uint32_t> colourValue(const std::string& colourText) {
    if (colourText == "None" || colourText == "none") return std::uint32_t{0};
    if (colourText.size() != 7 || colourText[0] != '#') return std::nullopt;
    try {
        return 0xFF000000u |
               static_cast<std::uint32_t>(std::stoul(colourText.substr(1), nullptr, 16));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<PixelImage> decodeXpm(const std::vector<std::string>& xpm) {
    if (xpm.empty()) return std::nullopt;
    PixelImage image;
    std::istringstream header(xpm.front());
    int colours = 0, chars = 0;
    if (!(header >> image.width >> image.height >> colours >> chars) || image.width <= 0 ||
        image.height <= 0 || chars <= 0 ||
        xpm.size() != static_cast<std::size_t>(1 + colours + image.height))
        return std::nullopt;
    std::map<std::string, std::uint32_t> palette;
    for (int i = 0; i < colours; ++i) {
        const std::string& line = xpm[1 + i];
        if (line.size() < static_cast<std::size_t>(chars)) return std::nullopt;
        std::istringstream rest(line.substr(chars));
        std::string kind, value;
        if (!(rest >> kind >> value) || kind != "c") return std::nullopt;
        const auto pixel = colourValue(value);
        if (!pixel) return std::nullopt;
        palette[line.substr(0, chars)] = *pixel;
    }
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::string& row = xpm[1 + colours + y];
        if (row.size() != static_cast<std::size_t>(image.width) * chars) return std::nullopt;
        for (int x = 0; x < image.width; ++x) {
            auto it = palette.find(row.substr(static_cast<std::size_t>(x) * chars, chars));
            if (it == palette.end()) return std::nullopt;
            image.pixels.push_back(it->second);
        }
    }
    return image;
}

}  // namespace platform
