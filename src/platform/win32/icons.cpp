/*
 * Turns a Picture's XPM text into Windows images. decodeXpm parses the header, palette and rows
 * into 0xAARRGGBB pixels. makeIcon may rescale them with nearestNeighbour, then packs them into a
 * colour DIB and a one-bit mask for CreateIconIndirect. bitmapFileOf writes the same pixels out as
 * a BMP file's bytes. iconOf caches icons process-wide by picture and size until freeIcons
 * destroys them.
 */
#include "platform/win32/icons.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform::win32 {

namespace {

// One pixel: 0xAARRGGBB, as a 32-bit top-down DIB holds it.
using Pixel = std::uint32_t;

// Accepts "None" or "none" as a fully transparent pixel with alpha 0, and otherwise only "#RRGGBB"
// with hex digits in either case. Any other text, such as a colour name, gives nothing, and the
// whole decode then fails.
std::optional<Pixel> colourValue(const std::string& colourText) {
    if (colourText == "None" || colourText == "none") return Pixel{0};
    if (colourText.size() != 7 || colourText[0] != '#') return std::nullopt;
    Pixel rgb = 0;
    for (char c : colourText.substr(1)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        // Each digit shifts in four bits, so "#1A2B3C" builds 0x1A2B3C, and the return adds an
        // opaque alpha byte to give 0xFF1A2B3C.
        rgb = rgb << 4 | static_cast<Pixel>(digit);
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
        // A last word with no blank after it gets npos here, which min turns into the line's end.
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

bool number(const std::string& word, int& value) {
    // At most six characters keeps the value within int before the cast. A leading sign still
    // parses, so decodeXpm rejects negative values itself.
    if (word.empty() || word.size() > 6) return false;
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0') return false;
    value = static_cast<int>(n);
    return true;
}

// The pixels of an XPM image (header "W H N C", N colour lines "<C chars> c <value>",
// H rows), or nothing when it is not one.
std::optional<std::vector<Pixel>> decodeXpm(const std::vector<std::string>& xpm, int& width,
                                            int& height) {
    if (xpm.empty()) return std::nullopt;
    const auto header = wordsOf(xpm.front());
    int colours = 0, chars = 0;
    // The line count must match exactly: a header of "16 16 2 1" needs 1 + 2 + 16 = 19 strings,
    // and any extra or missing line rejects the image.
    if (header.size() < 4 || !number(header[0], width) || !number(header[1], height) ||
        !number(header[2], colours) || !number(header[3], chars) || width <= 0 || height <= 0 ||
        colours < 0 || chars <= 0 || xpm.size() != static_cast<std::size_t>(1 + colours + height))
        return std::nullopt;
    std::map<std::string, Pixel> palette;
    for (int i = 0; i < colours; ++i) {
        const std::string& line = xpm[1 + i];
        if (line.size() < static_cast<std::size_t>(chars)) return std::nullopt;
        // The key is the first chars characters taken as they are, blanks included, and the words
        // after it must be "c" and a value. A repeated key keeps its last value.
        const auto rest = wordsOf(line.substr(chars));
        if (rest.size() < 2 || rest[0] != "c") return std::nullopt;
        const auto pixel = colourValue(rest[1]);
        if (!pixel) return std::nullopt;
        palette[line.substr(0, chars)] = *pixel;
    }
    std::vector<Pixel> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::string& row = xpm[1 + colours + y];
        // Each row must be exactly width times chars long; with chars 2, the pixel at x = 3 is the
        // two characters from offset 6.
        if (row.size() != static_cast<std::size_t>(width) * chars) return std::nullopt;
        for (int x = 0; x < width; ++x) {
            auto it = palette.find(row.substr(static_cast<std::size_t>(x) * chars, chars));
            if (it == palette.end()) return std::nullopt;
            pixels.push_back(it->second);
        }
    }
    return pixels;
}

// Each pixel grown to a block, as the Linux build scales the drawings: the edges stay
// sharp at 150% and 200%.
std::vector<Pixel> nearestNeighbour(const std::vector<Pixel>& pixels, int width, int height,
                                    int toWidth, int toHeight) {
    std::vector<Pixel> out(static_cast<std::size_t>(toWidth) * toHeight);
    for (int y = 0; y < toHeight; ++y) {
        // Integer division picks the source row: scaling 16 rows to 24, output row 5 reads row 5 *
        // 16 / 24 = 3. Columns work the same way.
        const int fromY = y * height / toHeight;
        for (int x = 0; x < toWidth; ++x)
            out[static_cast<std::size_t>(y) * toWidth + x] =
                pixels[static_cast<std::size_t>(fromY) * width + x * width / toWidth];
    }
    return out;
}

// Returns null when the XPM cannot be decoded or the DIB cannot be made. A size of zero or less
// keeps the picture's own size.
HICON makeIcon(const Picture& picture, int size) {
    int width = 0, height = 0;
    auto pixels = decodeXpm(picture.xpm(), width, height);
    if (!pixels) return nullptr;
    if (size > 0 && (size != width || size != height)) {
        // The longer side becomes size; the picture keeps its proportions.
        const int toWidth = std::max(1, width >= height ? size : size * width / height);
        // A 32 x 16 picture at size 24 becomes 24 x 12, and max keeps a very thin picture at least
        // one pixel across.
        const int toHeight = std::max(1, height >= width ? size : size * height / width);
        pixels = nearestNeighbour(*pixels, width, height, toWidth, toHeight);
        width = toWidth;
        height = toHeight;
    }

    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = width;
    // A negative height makes the DIB top-down, so the decoded rows, which run from the top, copy
    // into bits in order.
    header.bV5Height = -height;  // top-down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr) return nullptr;
    std::copy(pixels->begin(), pixels->end(), static_cast<Pixel*>(bits));

    // The mask: a set bit is a transparent pixel. Rows are padded to 16 bits.
    const int stride = ((width + 15) / 16) * 2;
    std::vector<BYTE> maskBits(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (((*pixels)[static_cast<std::size_t>(y) * width + x] >> 24) == 0)
                maskBits[static_cast<std::size_t>(y) * stride + x / 8] |=
                    static_cast<BYTE>(0x80 >> (x % 8));
    HBITMAP mask = CreateBitmap(width, height, 1, 1, maskBits.data());

    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps into the icon, so both are deleted here whether or not
    // the icon was made.
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

template <class T>
void append(std::string& out, const T& value) {
    // Appends the value's in-memory bytes, so the headers and pixels go into the file exactly as
    // laid out.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::map<std::pair<const Picture*, int>, HICON>& icons() {
    static std::map<std::pair<const Picture*, int>, HICON> made;
    return made;
}

}  // namespace

HICON iconOf(const Picture* picture, int size) {
    if (picture == nullptr) return nullptr;
    // A failed make still leaves its null entry, so later calls for the same picture and size
    // return null at once without decoding again.
    auto [it, added] = icons().try_emplace(std::make_pair(picture, size), nullptr);
    if (added) it->second = makeIcon(*picture, size);
    return it->second;
}

std::string bitmapFileOf(const Picture* picture) {
    if (picture == nullptr) return {};
    int width = 0, height = 0;
    const auto pixels = decodeXpm(picture->xpm(), width, height);
    if (!pixels) return {};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;  // bottom-up, as most readers expect
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(pixels->size() * sizeof(Pixel));
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string out;
    append(out, file);
    append(out, info);
    // BMP rows are stored bottom-up, so the loop starts at the last decoded row; 32-bit rows need
    // no padding.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            append(out, (*pixels)[static_cast<std::size_t>(y) * width + x]);
    return out;
}

// Destroys every cached icon and empties the cache, so a later iconOf makes its icon afresh.
void freeIcons() {
    for (auto& [picture, icon] : icons())
        if (icon) DestroyIcon(icon);
    icons().clear();
}

}  // namespace platform::win32
