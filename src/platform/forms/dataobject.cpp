#include "platform/forms/dataobject.h"

#include <algorithm>
#include <string_view>

#include "platform/text.h"

namespace platform {

namespace {

using text::appendUtf8;

std::string lower(const std::string& s) {
    return text::asciiLower(s);
}

std::string fromUtf16(const std::string& bytes, bool bigEndian) {
    std::string out;
    std::size_t i = 0;
    if (bytes.size() >= 2) {  // a byte-order mark decides
        auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            bigEndian = false;
            i = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true;
            i = 2;
        }
    }
    auto unit = [&](std::size_t k) -> char16_t {
        auto a = static_cast<unsigned char>(bytes[k]), b = static_cast<unsigned char>(bytes[k + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
            char32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            } else {
                cp = 0xFFFD;
            }
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::string fromLatin1(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) appendUtf8(out, c);
    return out;
}

// The charset parameter of a MIME type, lower-cased; "" when there is none.
std::string charsetOf(const std::string& mimeLower) {
    auto pos = mimeLower.find("charset=");
    if (pos == std::string::npos) return {};
    std::string cs = mimeLower.substr(pos + 8);
    cs = cs.substr(0, cs.find(';'));
    cs.erase(std::remove(cs.begin(), cs.end(), '"'), cs.end());
    cs.erase(std::remove(cs.begin(), cs.end(), ' '), cs.end());
    return cs;
}

std::string decodeText(const std::string& bytes, const std::string& charset) {
    if (charset == "utf-16" || charset == "utf-16le" || charset == "ucs-2")
        return fromUtf16(bytes, false);
    if (charset == "utf-16be") return fromUtf16(bytes, true);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "iso8859-1")
        return fromLatin1(bytes);
    // UTF-8, ASCII, and anything unknown pass as they are, without a byte-order mark.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    return bytes;
}

std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool isPlainText(const std::string& mimeLower) {
    std::string base = mimeLower.substr(0, mimeLower.find(';'));
    return base == "text/plain" || base == "utf8_string" || base == "string" || base == "text";
}

// An address other programs take as a link: a scheme of two or more characters
// followed by "://" (a drive letter or plain text is none).
bool isLinkAddress(const std::string& address) {
    const auto colon = address.find("://");
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(address[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return address.size() > colon + 3;
}

// The address as a URI: blanks, controls, non-ASCII bytes and the characters a URI
// never holds as they are, percent-encoded; everything else, '%' included, kept.
std::string uriText(const std::string& address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F ||
            std::string_view("\"<>\\^`{|}").find(ch) != std::string_view::npos) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

// UTF-8 text as UTF-16 in little-endian byte order, the form Mozilla's URL type takes.
std::string toUtf16(const std::string& utf8) {
    std::string out;
    auto unit = [&out](char16_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        if (!text::nextCodePoint(utf8, i, cp)) {
            unit(0xFFFD);
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(static_cast<char16_t>(0xD800 + (cp >> 10)));
            unit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(cp));
        }
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> dragOutFormats(const std::string& text,
                                                                const std::string& link) {
    std::vector<std::pair<std::string, std::string>> formats;
    formats.emplace_back("text/plain", text);
    if (isLinkAddress(link)) {
        const std::string uri = uriText(link);
        formats.emplace_back("text/uri-list", uri + "\r\n");
        formats.emplace_back("text/x-moz-url", toUtf16(uri + "\n"));
    }
    return formats;
}

Result<std::string> DroppedData::GetData(int format) {
    if (format != vbCFText) return Error{err::DataFormatMismatch, "Invalid Clipboard format"};
    // Some desktops offer an empty plain-text form beside a link's URL; the URL wins then.
    bool emptyText = false;
    for (const auto& [mime, bytes] : formats_) {
        const std::string m = lower(mime);
        if (!isPlainText(m)) continue;
        std::string text = decodeText(bytes, charsetOf(m));
        if (!text.empty()) return text;
        emptyText = true;
    }
    // A link offered only as a URL counts as the URL's text.
    for (const auto& [mime, bytes] : formats_) {
        const std::string m = lower(mime).substr(0, mime.find(';'));
        if (m == "text/uri-list") {
            // Files dragged from a file manager come as file: URLs alone: they are
            // files, not a link's text.
            std::size_t start = 0;
            while (start < bytes.size()) {
                std::size_t end = bytes.find('\n', start);
                if (end == std::string::npos) end = bytes.size();
                std::string line = firstLine(bytes.substr(start, end - start));
                if (!line.empty() && line[0] != '#' && lower(line.substr(0, 5)) != "file:")
                    return line;
                start = end + 1;
            }
        } else if (m == "text/x-moz-url") {
            // Firefox sends "url\ntitle" in UTF-16; a NUL among the first bytes tells.
            const bool utf16 = bytes.size() >= 2 && (bytes[1] == '\0' || bytes[0] == '\0' ||
                                                     static_cast<unsigned char>(bytes[0]) == 0xFF);
            std::string line = firstLine(utf16 ? fromUtf16(bytes, bytes[0] == '\0') : bytes);
            if (!line.empty()) return line;
        }
    }
    if (emptyText) return std::string();
    return Error{err::DataFormatMismatch, "Invalid Clipboard format"};
}

}  // namespace platform
