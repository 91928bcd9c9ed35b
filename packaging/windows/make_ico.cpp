// Draws the launchbar's bolt as the icon file of brevant.exe: one image for
// each size asked for, enlarged pixel by pixel from the same picture the
// program shows (as packaging/linux/render_icon.cpp does for the Linux icons). Images
// below 256 px are 32-bit bitmaps with their mask; 256 px and above are PNG,
// as Windows expects. Plain C++ without Qt or Windows: a cross build compiles
// it for the build machine.
//
// Usage: make_ico <out.ico> <size>...

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pictures/bolt.h"
#include "platform/forms/xpm.h"

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void put32be(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
}

// Nearest neighbour: pixel (x, y) of the result is pixel
// (x * width / size, y * height / size) of the source.
platform::PixelImage enlarged(const platform::PixelImage& source, int size) {
    platform::PixelImage out{size, size, {}};
    out.pixels.reserve(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        const int sy = y * source.height / size;
        for (int x = 0; x < size; ++x)
            out.pixels.push_back(source.pixels[static_cast<std::size_t>(sy) * source.width +
                                               x * source.width / size]);
    }
    return out;
}

// A BITMAPINFOHEADER with twice the height, the colours bottom-up as BGRA,
// then the mask (a set bit is a transparent pixel), rows padded to 32 bits.
Bytes bitmapEntry(const platform::PixelImage& image) {
    Bytes out;
    const int w = image.width, h = image.height;
    const int maskStride = ((w + 31) / 32) * 4;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(w));
    put32(out, static_cast<std::uint32_t>(2 * h));
    put16(out, 1);   // planes
    put16(out, 32);  // bits a pixel
    put32(out, 0);   // BI_RGB
    put32(out, static_cast<std::uint32_t>(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) put32(out, image.pixels[static_cast<std::size_t>(y) * w + x]);
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < w; ++x)
            if ((image.pixels[static_cast<std::size_t>(y) * w + x] >> 24) == 0)
                row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void pngChunk(Bytes& out, const char* type, const Bytes& data) {
    put32be(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32be(out, crc32(out.data() + start, out.size() - start));
}

// Deflate with fixed Huffman codes and a greedy search for the longest earlier
// match at a few likely distances: an enlarged picture repeats the pixel
// before it and the row above, so this is all its rows need.
class Deflater {
public:
    Bytes compress(const Bytes& data, const std::vector<std::size_t>& distances) {
        bits(1, 1);  // the last block
        bits(1, 2);  // fixed Huffman codes
        std::size_t i = 0;
        while (i < data.size()) {
            std::size_t bestLength = 0, bestDistance = 0;
            for (std::size_t d : distances) {
                if (d > i || d > 32768) continue;
                std::size_t n = 0;
                while (n < 258 && i + n < data.size() && data[i + n] == data[i + n - d]) ++n;
                if (n > bestLength) bestLength = n, bestDistance = d;
            }
            if (bestLength >= 3) {
                match(bestLength, bestDistance);
                i += bestLength;
            } else {
                literal(data[i++]);
            }
        }
        literal(256);  // end of block
        if (count_ > 0) out_.push_back(static_cast<unsigned char>(buffer_));
        return out_;
    }

private:
    void bits(std::uint32_t value, int n) {
        for (int k = 0; k < n; ++k) {
            buffer_ |= ((value >> k) & 1u) << count_;
            if (++count_ == 8) {
                out_.push_back(static_cast<unsigned char>(buffer_));
                buffer_ = 0;
                count_ = 0;
            }
        }
    }
    // Huffman codes go out from their highest bit.
    void code(std::uint32_t value, int n) {
        for (int k = n - 1; k >= 0; --k) bits((value >> k) & 1u, 1);
    }
    void literal(unsigned symbol) {
        if (symbol < 144)
            code(0x30 + symbol, 8);
        else if (symbol < 256)
            code(0x190 + symbol - 144, 9);
        else if (symbol < 280)
            code(symbol - 256, 7);
        else
            code(0xC0 + symbol - 280, 8);
    }
    void match(std::size_t length, std::size_t distance) {
        static const unsigned lengthBase[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                              15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                              67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int lengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const unsigned distBase[] = {
            1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const int distExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        int l = 28;
        while (lengthBase[l] > length) --l;
        literal(257 + l);
        bits(static_cast<std::uint32_t>(length - lengthBase[l]), lengthExtra[l]);
        int d = 29;
        while (distBase[d] > distance) --d;
        code(static_cast<std::uint32_t>(d), 5);
        bits(static_cast<std::uint32_t>(distance - distBase[d]), distExtra[d]);
    }

    Bytes out_;
    std::uint32_t buffer_ = 0;
    int count_ = 0;
};

Bytes zlibOf(const Bytes& data, std::size_t rowBytes) {
    Bytes out{0x78, 0x01};
    const Bytes deflated = Deflater().compress(data, {4, rowBytes});
    out.insert(out.end(), deflated.begin(), deflated.end());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32be(out, (b << 16) | a);
    return out;
}

// A PNG of 8-bit RGBA, every row without a filter.
Bytes pngEntry(const platform::PixelImage& image) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32be(header, static_cast<std::uint32_t>(image.width));
    put32be(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    pngChunk(out, "IHDR", header);
    Bytes raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            raw.insert(raw.end(),
                       {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                        static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
        }
    }
    pngChunk(out, "IDAT", zlibOf(raw, static_cast<std::size_t>(image.width) * 4 + 1));
    pngChunk(out, "IEND", {});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_ico <out.ico> <size>...\n");
        return 2;
    }
    const auto bolt = platform::decodeXpm(pictures::bolt().xpm());
    if (!bolt) {
        std::fprintf(stderr, "make_ico: the bolt's XPM did not read\n");
        return 1;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size <= 0 || size > 256) {
            std::fprintf(stderr, "make_ico: bad size '%s' (1 to 256)\n", argv[i]);
            return 2;
        }
        sizes.push_back(static_cast<int>(size));
    }

    std::vector<Bytes> images;
    for (int size : sizes) {
        const platform::PixelImage image = enlarged(*bolt, size);
        images.push_back(size >= 256 ? pngEntry(image) : bitmapEntry(image));
    }
    Bytes ico;
    put16(ico, 0);
    put16(ico, 1);  // an icon
    put16(ico, static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        ico.push_back(static_cast<unsigned char>(sizes[i] & 0xFF));  // 256 is written as 0
        ico.push_back(static_cast<unsigned char>(sizes[i] & 0xFF));
        ico.push_back(0);  // no palette
        ico.push_back(0);
        put16(ico, 1);   // planes
        put16(ico, 32);  // bits a pixel
        put32(ico, static_cast<std::uint32_t>(images[i].size()));
        put32(ico, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images) ico.insert(ico.end(), image.begin(), image.end());

    const std::string path = argv[1];
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(ico.data(), 1, ico.size(), file) != ico.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "make_ico: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
