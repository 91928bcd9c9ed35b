#include "bookmarks/bookmark_file.h"

#include <array>
#include <cstring>
#include <string>

#include "bookmarks/bookmark_entry.h"
#include "platform/launch/launch_rule.h"
#include "platform/text.h"

namespace bookmarks {

namespace {

using platform::text::appendUtf8;
using platform::text::equalsNoCase;

constexpr auto npos = std::string_view::npos;

// Bytes 0x80 to 0x9F of windows-1252 (as the web reads ISO-8859-1 too); the five
// bytes it leaves undefined stand for the control characters of the same number.
constexpr std::array<char32_t, 32> Windows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t fromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : char32_t{byte};
}

enum class Charset { Utf8, Windows1252 };

bool isAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The text in UTF-8. Utf8: valid sequences kept, any other byte read as windows-1252.
std::string toUtf8(std::string_view s, Charset charset) {
    if (isAscii(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (std::size_t i = 0; i < s.size();) {
        const auto byte = static_cast<unsigned char>(s[i]);
        if (byte < 0x80) {
            out += s[i++];
            continue;
        }
        if (charset == Charset::Utf8) {
            const std::size_t start = i;
            char32_t codePoint = 0;
            if (platform::text::nextCodePoint(s, i, codePoint)) {
                out.append(s.substr(start, i - start));
                continue;
            }
            i = start;
        }
        appendUtf8(out, fromWindows1252(byte));
        ++i;
    }
    return out;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && isBlank(s[first])) ++first;
    while (last > first && isBlank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

struct NamedEntity {
    std::string_view name;
    char32_t codePoint;
};
// What a bookmark file holds: the escapes browsers write, with the upper-case
// spellings HTML also accepts. Names are case-sensitive, as in HTML.
constexpr std::array<NamedEntity, 10> NamedEntities{{{"amp", U'&'},
                                                     {"lt", U'<'},
                                                     {"gt", U'>'},
                                                     {"quot", U'"'},
                                                     {"apos", U'\''},
                                                     {"nbsp", 0xA0},
                                                     {"AMP", U'&'},
                                                     {"LT", U'<'},
                                                     {"GT", U'>'},
                                                     {"QUOT", U'"'}}};
constexpr std::size_t kLongestEntityName = 4;

char32_t numericCharacter(char32_t value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
    if (value >= 0x80 && value < 0xA0) return fromWindows1252(static_cast<unsigned char>(value));
    return value;
}

// Character references decoded: &#NNN; and &#xHH; (the ';' may be missing, as HTML
// allows), and the named ones above with their ';'. A raw '&' (Chromium writes them in
// addresses) and an unknown name stay as they are.
std::string decodeEntities(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t amp = s.find('&', i);
        if (amp == npos) {
            out.append(s.substr(i));
            break;
        }
        out.append(s.substr(i, amp - i));
        i = amp + 1;
        if (i < s.size() && s[i] == '#') {
            std::size_t j = i + 1;
            const bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
            if (hex) ++j;
            const std::size_t digitsStart = j;
            char32_t value = 0;
            while (j < s.size()) {
                const int digit =
                    hex ? platform::text::hexValue(s[j]) : (isDigit(s[j]) ? s[j] - '0' : -1);
                if (digit < 0) break;
                if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + char32_t(digit);
                ++j;
            }
            if (j == digitsStart) {
                out += '&';
                continue;
            }
            if (j < s.size() && s[j] == ';') ++j;
            appendUtf8(out, numericCharacter(value));
            i = j;
            continue;
        }
        // Only a ';' within the longest name ends one: looking further would read the
        // rest of the text again at every '&' (quadratic in a run of "&a&a&a...").
        const std::size_t length = s.substr(i, kLongestEntityName + 1).find(';');
        bool decoded = false;
        if (length != npos) {
            const std::string_view name = s.substr(i, length);
            for (const auto& entity : NamedEntities) {
                if (entity.name == name) {
                    appendUtf8(out, entity.codePoint);
                    i += length + 1;
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded) out += '&';
    }
    return out;
}

// Charset labels the web reads as windows-1252 (the WHATWG encoding list's).
bool isWindows1252Label(std::string_view label) {
    constexpr std::array<std::string_view, 17> labels{
        "windows-1252", "iso-8859-1", "latin1",          "l1",          "cp1252",        "cp819",
        "ibm819",       "iso8859-1",  "iso_8859-1",      "iso88591",    "x-cp1252",      "ascii",
        "us-ascii",     "iso-ir-100", "iso_8859-1:1987", "csisolatin1", "ansi_x3.4-1968"};
    for (const auto& known : labels)
        if (equalsNoCase(label, known)) return true;
    return false;
}
bool isUtf8Label(std::string_view label) {
    return equalsNoCase(label, "utf-8") || equalsNoCase(label, "utf8") ||
           equalsNoCase(label, "unicode-1-1-utf-8");
}

// The charset named in a META tag's CHARSET or CONTENT ("text/html; charset=...").
void takeCharset(std::string_view value, Charset& charset) {
    std::string_view label = value;
    const std::string lower = platform::text::asciiLower(value);
    if (const auto at = lower.find("charset"); at != std::string::npos) {
        std::size_t i = at + 7;
        while (i < value.size() && isBlank(value[i])) ++i;
        if (i >= value.size() || value[i] != '=') return;
        ++i;
        std::size_t end = i;
        while (end < value.size() && value[end] != ';' && !isBlank(value[end])) ++end;
        label = value.substr(i, end - i);
    }
    label = trimmed(label);
    if (!label.empty() && (label.front() == '"' || label.front() == '\'')) label.remove_prefix(1);
    if (!label.empty() && (label.back() == '"' || label.back() == '\'')) label.remove_suffix(1);
    if (isWindows1252Label(label)) charset = Charset::Windows1252;
    if (isUtf8Label(label)) charset = Charset::Utf8;
}

// The attributes of a start tag, from just after its name to its '>'. Calls
// take(name, value) for each attribute whose value is whole (no value: empty).
// Returns the position after the '>', or npos when the input ends inside the tag.
template <class Take>
std::size_t readAttributes(std::string_view s, std::size_t i, Take&& take) {
    const std::size_t n = s.size();
    while (true) {
        while (i < n && (isBlank(s[i]) || s[i] == '/')) ++i;
        if (i >= n) return npos;
        if (s[i] == '>') return i + 1;
        const std::size_t nameStart = i;
        ++i;  // a first '=' belongs to the name, as in HTML
        while (i < n && !isBlank(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=') ++i;
        const std::string_view name = s.substr(nameStart, i - nameStart);
        std::size_t afterName = i;
        while (i < n && isBlank(s[i])) ++i;
        if (i >= n) return npos;
        if (s[i] != '=') {
            take(name, std::string_view{});
            i = afterName;
            continue;
        }
        ++i;
        while (i < n && isBlank(s[i])) ++i;
        if (i >= n) return npos;
        if (s[i] == '"' || s[i] == '\'') {
            const void* end = std::memchr(s.data() + i + 1, s[i], n - i - 1);
            if (!end) return npos;
            const std::size_t close = static_cast<const char*>(end) - s.data();
            take(name, s.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < n && !isBlank(s[i]) && s[i] != '>') ++i;
            if (i >= n) return npos;  // the value may be cut short
            take(name, s.substr(valueStart, i - valueStart));
        }
    }
}

}  // namespace

void takeAddress(std::string_view text, ImportedAddresses& result) {
    std::optional<std::string> address =
        text.empty() ? std::nullopt : platform::launch_rule::openedAddress(text);
    if (!address)
        ++result.notOpenable;
    else if (address->size() > LongestEntry)
        ++result.tooLong;
    else
        result.addresses.push_back(std::move(*address));
}

namespace {

void takeLink(std::string_view raw, Charset charset, ImportedAddresses& result) {
    std::string address = decodeEntities(toUtf8(raw, charset));
    // Tabs and line breaks inside an address are no part of it (a URL parser drops them).
    std::erase_if(address, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    takeAddress(trimmed(address), result);
}

void readNetscape(std::string_view s, bool charsetFixed, ImportedAddresses& result) {
    result.kind = BookmarkFileKind::Netscape;
    Charset charset = Charset::Utf8;
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const void* found = std::memchr(s.data() + i, '<', n - i);
        if (!found) break;
        i = static_cast<const char*>(found) - s.data() + 1;
        if (i >= n) break;
        if (s.compare(i, 3, "!--") == 0) {
            const std::size_t end = s.find("-->", i + 3);
            if (end == npos) break;
            i = end + 3;
            continue;
        }
        if (s[i] == '!' || s[i] == '?' || s[i] == '/') {  // a declaration or an end tag
            const void* end = std::memchr(s.data() + i, '>', n - i);
            if (!end) break;
            i = static_cast<const char*>(end) - s.data() + 1;
            continue;
        }
        if (!isLetter(s[i])) continue;  // a '<' in text
        const std::size_t nameStart = i;
        while (i < n && !isBlank(s[i]) && s[i] != '/' && s[i] != '>') ++i;
        const std::string_view name = s.substr(nameStart, i - nameStart);
        if (equalsNoCase(name, "a")) {
            bool haveHref = false;
            std::string_view href;
            i = readAttributes(s, i, [&](std::string_view attribute, std::string_view value) {
                if (!haveHref && equalsNoCase(attribute, "href")) {
                    haveHref = true;
                    href = value;
                }
            });
            // A link cut short by the end of the file counts if its address is whole.
            if (haveHref) takeLink(href, charset, result);
        } else if (equalsNoCase(name, "meta")) {
            Charset declared = charset;
            i = readAttributes(s, i, [&](std::string_view attribute, std::string_view value) {
                if (equalsNoCase(attribute, "charset") || equalsNoCase(attribute, "content"))
                    takeCharset(value, declared);
            });
            if (!charsetFixed) charset = declared;
        } else {
            i = readAttributes(s, i, [](std::string_view, std::string_view) {});
        }
        if (i == npos) break;
    }
}

void readPlainText(std::string_view s, ImportedAddresses& result) {
    result.kind = BookmarkFileKind::PlainText;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t end = s.find_first_of("\r\n", i);  // LF, CR LF, or CR alone
        if (end == npos) end = s.size();
        const std::string_view line = trimmed(s.substr(i, end - i));
        i = end + 1;
        if (line.empty()) continue;
        takeAddress(toUtf8(line, Charset::Utf8), result);
    }
}

// UTF-16 (after its byte-order mark) in UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size());
    auto unit = [&](std::size_t at) -> char32_t {
        const auto a = static_cast<unsigned char>(s[at]);
        const auto b = static_cast<unsigned char>(s[at + 1]);
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        char32_t codePoint = unit(i);
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && i + 3 < s.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (codePoint >= 0xD800 && codePoint < 0xE000) codePoint = 0xFFFD;
        appendUtf8(out, codePoint);
    }
    return out;
}

std::string escapeHtml(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 16);
    for (const char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // One link a line, for Chromium's line reader.
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> exportedAddress(const std::string& row) {
    const std::optional<std::string> address =
        platform::launch_rule::openedAddress(toUtf8(expandEntry(row), Charset::Utf8));
    // A launch refuses a program: it is no place to go back to.
    if (!address || platform::launch_rule::namesProgram(*address)) return std::nullopt;
    return platform::launch_rule::browserForm(*address);
}

ImportedAddresses readBookmarkFile(std::string_view bytes) {
    ImportedAddresses result;
    if (bytes.size() >= 2) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const auto second = static_cast<unsigned char>(bytes[1]);
        if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
            const std::string text = utf16ToUtf8(bytes.substr(2), first == 0xFE);
            result = readBookmarkFile("\xEF\xBB\xBF" + text);
            return result;
        }
    }
    if (std::memchr(bytes.data(), '\0', bytes.size())) {
        result.kind = BookmarkFileKind::NotText;
        return result;
    }
    // A UTF-8 byte-order mark decides the charset, whatever a META says.
    const bool utf8Mark = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (utf8Mark) bytes.remove_prefix(3);
    std::size_t start = 0;
    while (start < bytes.size() && isBlank(bytes[start])) ++start;
    if (start < bytes.size() && bytes[start] == '<')
        readNetscape(bytes, utf8Mark, result);
    else
        readPlainText(bytes, result);
    return result;
}

std::string writeBookmarkFile(const std::vector<std::string>& rows, std::int64_t addDate,
                              bool keepOtherRows) {
    std::string out =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n";
    const std::string date = std::to_string(addDate);
    for (const std::string& row : rows) {
        const std::optional<std::string> exported = exportedAddress(row);
        if (!exported) {
            if (keepOtherRows) out += "    <DT>" + escapeHtml(row) + "\n";
            continue;
        }
        const std::string address = escapeHtml(*exported);
        out += "    <DT><A HREF=\"";
        out += address;
        out += "\" ADD_DATE=\"";
        out += date;
        out += "\">";
        out += address;
        out += "</A>\n";
    }
    out += "</DL><p>\n";
    return out;
}

}  // namespace bookmarks
