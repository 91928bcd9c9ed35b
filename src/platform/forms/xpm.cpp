#include "platform/forms/xpm.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace platform {

// Read without streams, which would bring the C++ runtime's locale code into the
// Windows executable.
namespace {

std::optional<std::uint32_t> colourValue(const std::string& colourText) {
    if (colourText == "None" || colourText == "none") return std::uint32_t{0};
    if (colourText.size() != 7 || colourText[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    for (char c : colourText.substr(1)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
    }
    return 0xFF000000u | rgb;
}

// The words of a line, split at blanks.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string::npos) break;
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

bool number(const std::string& word, int& value) {
    if (word.empty() || word.size() > 6) return false;
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0') return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace

std::optional<PixelImage> decodeXpm(const std::vector<std::string>& xpm) {
    if (xpm.empty()) return std::nullopt;
    PixelImage image;
    const auto header = wordsOf(xpm.front());
    int colours = 0, chars = 0;
    if (header.size() < 4 || !number(header[0], image.width) || !number(header[1], image.height) ||
        !number(header[2], colours) || !number(header[3], chars) || image.width <= 0 ||
        image.height <= 0 || colours < 0 || chars <= 0 ||
        xpm.size() != static_cast<std::size_t>(1 + colours + image.height))
        return std::nullopt;
    std::map<std::string, std::uint32_t> palette;
    for (int i = 0; i < colours; ++i) {
        const std::string& line = xpm[1 + i];
        if (line.size() < static_cast<std::size_t>(chars)) return std::nullopt;
        const auto rest = wordsOf(line.substr(chars));
        if (rest.size() < 2 || rest[0] != "c") return std::nullopt;
        const auto pixel = colourValue(rest[1]);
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
