#include "platform/store/ini_codec.h"

#include <vector>

#include "platform/text.h"

namespace platform::ini {

namespace {

using text::appendUtf8;
using text::isHexDigit;

char32_t hexValue(char c) {
    return char32_t(text::hexValue(c));
}

bool isOctDigit(char c) {
    return c >= '0' && c <= '7';
}

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Decoded text made of raw bytes and of UTF-16 code units (what Qt's escapes denote).
// Surrogate pairs combine; a lone surrogate becomes U+FFFD.
class TextBuilder {
public:
    void bytes(std::string_view b) {
        flush();
        out_.append(b);
    }

    void unit(char32_t u) {
        if (high_ != 0) {
            if (u >= 0xDC00 && u <= 0xDFFF) {
                appendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00));
                high_ = 0;
                return;
            }
            flush();
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            high_ = u;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out_, 0xFFFD);
        } else {
            appendUtf8(out_, u);
        }
    }

    std::size_t size() const { return out_.size(); }

    // Removes trailing blanks, but none of the first `keep` bytes.
    void chopBlanks(std::size_t keep) {
        flush();
        while (out_.size() > keep && isBlank(out_.back())) out_.pop_back();
    }

    std::string take() {
        flush();
        std::string text = std::move(out_);
        out_.clear();
        return text;
    }

private:
    void flush() {
        if (high_ != 0) appendUtf8(out_, 0xFFFD);
        high_ = 0;
    }

    std::string out_;
    char32_t high_ = 0;
};

// Qt's reading of "@..." strings that hold text.
std::string fromQtString(std::string s) {
    if (s.starts_with("@@")) return s.substr(1);
    if (s == "@Invalid()") return {};
    return s;
}

// A number in the given digits after an escape, as a UTF-16 code unit.
char32_t readCode(std::string_view s, std::size_t& i, bool (*isDigit)(char), int bits,
                  char32_t code) {
    while (i < s.size() && isDigit(s[i]))
        code = ((code << bits) | char32_t(text::hexValue(s[i++]))) & 0xFFFF;
    return code;
}

// The escape after a backslash, at s[i]; i moves past it.
void readEscape(std::string_view s, std::size_t& i, TextBuilder& text) {
    const char e = s[i++];
    switch (e) {
        case 'a': text.unit('\a'); break;
        case 'b': text.unit('\b'); break;
        case 'f': text.unit('\f'); break;
        case 'n': text.unit('\n'); break;
        case 'r': text.unit('\r'); break;
        case 't': text.unit('\t'); break;
        case 'v': text.unit('\v'); break;
        case '"':
        case '?':
        case '\'':
        case '\\': text.unit(char32_t(e)); break;
        case 'x':
            if (i < s.size() && isHexDigit(s[i])) text.unit(readCode(s, i, isHexDigit, 4, 0));
            break;
        case '\n':
        case '\r':
            // A backslash at the end of a line joins the next line.
            if (i < s.size() && (s[i] == '\n' || s[i] == '\r') && s[i] != e) ++i;
            break;
        default:
            if (isOctDigit(e)) text.unit(readCode(s, i, isOctDigit, 3, char32_t(e - '0')));
            // Any other escaped character is dropped.
            break;
    }
}

// The parts of a value, split at unquoted commas, with quotes and escapes read.
std::vector<std::string> readParts(std::string_view s) {
    std::vector<std::string> parts;
    TextBuilder text;
    std::size_t i = 0;
    std::size_t keep = 0;  // trailing blanks are dropped only after this offset
    bool inQuotes = false;
    bool quoted = false;  // the current part had quotes: its trailing blanks stay
    const auto skipBlanks = [&] {
        while (i < s.size() && isBlank(s[i])) ++i;
        keep = text.size();
    };
    const auto endPart = [&] {
        if (!quoted) text.chopBlanks(keep);
        parts.push_back(text.take());
        quoted = false;
    };

    skipBlanks();
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\\') {
            if (++i < s.size()) readEscape(s, i, text);
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) skipBlanks();
        } else if (c == ',' && !inQuotes) {
            endPart();
            ++i;
            skipBlanks();
        } else {
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != '\\' && s[j] != '"' && s[j] != ',') ++j;
            text.bytes(s.substr(i, j - i));
            i = j;
        }
    }
    endPart();
    return parts;
}

}  // namespace

std::string fold(std::string_view name) {
    return text::asciiLower(name);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string decodeName(std::string_view s) {
    TextBuilder text;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\\') {
            text.bytes("/");
            ++i;
            continue;
        }
        if (s[i] == '%' && i + 1 < s.size()) {
            std::size_t first = i + 1;
            std::size_t digits = 2;
            if (s[first] == 'U') {
                ++first;
                digits = 4;
            }
            bool valid = first + digits <= s.size();
            char32_t code = 0;
            for (std::size_t k = first; valid && k < first + digits; ++k) {
                valid = isHexDigit(s[k]);
                code = (code << 4) | hexValue(s[k]);
            }
            if (valid) {
                text.unit(code);
                i = first + digits;
                continue;
            }
        }
        text.bytes(s.substr(i, 1));
        ++i;
    }
    return text.take();
}

void appendEscapedName(std::string& out, std::string_view name) {
    static constexpr char kUpperHex[] = "0123456789ABCDEF";
    const auto appendUnit = [&out](char32_t u) {
        out += "%U";
        for (int shift = 12; shift >= 0; shift -= 4) out += kUpperHex[(u >> shift) & 0xF];
    };
    std::size_t i = 0;
    while (i < name.size()) {
        const char c = name[i];
        if (c == '/') {
            // A '\' that ends a key would escape the '=' after it and hide the value, so a
            // last '/' is written as %2F, which reads back the same.
            out += i + 1 < name.size() ? "\\" : "%2F";
            ++i;
        } else if (isAsciiAlnum(c) || c == '_' || c == '-' || c == '.') {
            out += c;
            ++i;
        } else {
            const std::size_t start = i;
            char32_t cp = 0;
            if (!text::nextCodePoint(name, i, cp)) {
                // Not UTF-8: the byte is kept; it is never special to the line reader.
                out.append(name.substr(start, i - start));
            } else if (cp <= 0xFF) {
                out += '%';
                out += kUpperHex[cp >> 4];
                out += kUpperHex[cp & 0xF];
            } else if (cp <= 0xFFFF) {
                appendUnit(cp);
            } else {
                appendUnit(0xD800 + ((cp - 0x10000) >> 10));
                appendUnit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            }
        }
    }
}

std::string headerFor(std::string_view name) {
    if (name.empty()) return "[General]";
    std::string escaped;
    appendEscapedName(escaped, name);
    // Qt reads "[General]" as its root group; a group of that name is written "[%General]".
    if (fold(escaped) == "general") return "[%General]";
    return "[" + escaped + "]";
}

void appendEscapedValue(std::string& out, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t start = out.size();
    const auto appendHexEscape = [&out](unsigned char c) {
        out += "\\x";
        if (c >= 16) out += kHex[c >> 4];
        out += kHex[c & 0xF];
    };
    if (!value.empty() && value.front() == '@') out += '@';
    bool needsQuotes = false;
    bool guardHex = false;  // the last escape would swallow a following hex digit
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        if (guardHex && isHexDigit(ch)) {
            appendHexEscape(c);
            continue;
        }
        guardHex = false;
        switch (c) {
            case '\0':
                out += "\\0";
                guardHex = true;
                break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\v': out += "\\v"; break;
            case '"':
            case '\\':
                out += '\\';
                out += ch;
                break;
            default:
                if (c <= 0x1F) {
                    appendHexEscape(c);
                    guardHex = true;
                } else {
                    out += ch;
                }
        }
    }
    if (needsQuotes || (out.size() > start && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(start, 1, '"');
        out += '"';
    }
}

std::string parseValue(std::string_view escaped) {
    std::vector<std::string> parts = readParts(escaped);
    if (parts.size() == 1) return fromQtString(std::move(parts.front()));
    std::string joined;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k != 0) joined += ", ";
        joined += fromQtString(std::move(parts[k]));
    }
    return joined;
}

}  // namespace platform::ini
