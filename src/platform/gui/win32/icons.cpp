#include "platform/gui/win32/icons.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/forms/xpm.h"

namespace platform::gui::win32 {

namespace {

// One pixel: 0xAARRGGBB, as a 32-bit top-down DIB holds it.
using Pixel = std::uint32_t;

// Each pixel grown to a block, as the Linux build scales the drawings: the edges stay
// sharp at 150% and 200%.
std::vector<Pixel> nearestNeighbour(const std::vector<Pixel>& pixels, int width, int height,
                                    int toWidth, int toHeight) {
    std::vector<Pixel> out(static_cast<std::size_t>(toWidth) * toHeight);
    for (int y = 0; y < toHeight; ++y) {
        const int fromY = y * height / toHeight;
        for (int x = 0; x < toWidth; ++x)
            out[static_cast<std::size_t>(y) * toWidth + x] =
                pixels[static_cast<std::size_t>(fromY) * width + x * width / toWidth];
    }
    return out;
}

HICON makeIcon(const Picture& picture, int size) {
    auto image = decodeXpm(picture.xpm());
    if (!image) return nullptr;
    int width = image->width, height = image->height;
    std::vector<Pixel> scaled;
    const std::vector<Pixel>* pixels = &image->pixels;
    if (size > 0 && (size != width || size != height)) {
        // The longer side becomes size; the picture keeps its proportions.
        const int toWidth = std::max(1, width >= height ? size : size * width / height);
        const int toHeight = std::max(1, height >= width ? size : size * height / width);
        scaled = nearestNeighbour(*pixels, width, height, toWidth, toHeight);
        pixels = &scaled;
        width = toWidth;
        height = toHeight;
    }

    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = width;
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
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

template <class T>
void append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::map<std::pair<const Picture*, int>, HICON>& icons() {
    static std::map<std::pair<const Picture*, int>, HICON> made;
    return made;
}

}  // namespace

HICON iconOf(const Picture* picture, int size) {
    if (picture == nullptr) return nullptr;
    auto [it, added] = icons().try_emplace(std::make_pair(picture, size), nullptr);
    if (added) it->second = makeIcon(*picture, size);
    return it->second;
}

std::string bitmapFileOf(const Picture* picture) {
    if (picture == nullptr) return {};
    const auto image = decodeXpm(picture->xpm());
    if (!image) return {};
    const int width = image->width, height = image->height;
    const std::vector<Pixel>* pixels = &image->pixels;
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
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            append(out, (*pixels)[static_cast<std::size_t>(y) * width + x]);
    return out;
}

void freeIcons() {
    for (auto& [picture, icon] : icons())
        if (icon) DestroyIcon(icon);
    icons().clear();
}

}  // namespace platform::gui::win32
