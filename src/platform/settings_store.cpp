#include "platform/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char32_t hexValue(char c) {
    if (c >= '0' && c <= '9') return char32_t(c - '0');
    if (c >= 'a' && c <= 'f') return char32_t(c - 'a' + 10);
    return char32_t(c - 'A' + 10);
}

bool isOctDigit(char c) {
    return c >= '0' && c <= '7';
}

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Names compare without regard to ASCII case only; other bytes compare as they are.
std::string fold(std::string_view s) {
    std::string folded(s);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return folded;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes the UTF-8 sequence at s[i] and advances i. An invalid sequence consumes one byte and
// returns false.
bool nextCodePoint(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        cp = lead & 0x07;
    } else {
        ++i;
        return false;
    }
    if (i + length > s.size()) {
        ++i;
        return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += length;
    return true;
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

// Key and section names: '\' stands for '/', %XX for U+00XX, %UXXXX for a UTF-16 code unit.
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
            if (!nextCodePoint(name, i, cp)) {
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

// Writes value the way Qt writes a QString: a leading '@' doubled, C-style escapes, UTF-8 and
// other bytes >= 0x20 as they are, quotes when needed.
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

// Qt's reading of "@..." strings that hold text.
std::string fromQtString(std::string s) {
    if (s.starts_with("@@")) return s.substr(1);
    if (s == "@Invalid()") return {};
    return s;
}

// Reads a value as Qt does: leading blanks skipped, unquoted trailing blanks dropped, quoted
// parts, escapes. Unquoted commas make a Qt string list, returned as its parts joined by ", ".
std::string parseValue(std::string_view s) {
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
    const auto chop = [&] {
        if (!quoted) text.chopBlanks(keep);
    };

    skipBlanks();
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\\') {
            ++i;
            if (i < s.size()) {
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
                        if (i < s.size() && isHexDigit(s[i])) {
                            char32_t code = 0;
                            while (i < s.size() && isHexDigit(s[i]))
                                code = ((code << 4) | hexValue(s[i++])) & 0xFFFF;
                            text.unit(code);
                        }
                        break;
                    case '\n':
                    case '\r':
                        // A backslash at the end of a line joins the next line.
                        if (i < s.size() && (s[i] == '\n' || s[i] == '\r') && s[i] != e) ++i;
                        break;
                    default:
                        if (isOctDigit(e)) {
                            char32_t code = char32_t(e - '0');
                            while (i < s.size() && isOctDigit(s[i]))
                                code = ((code << 3) | char32_t(s[i++] - '0')) & 0xFFFF;
                            text.unit(code);
                        }
                        // Any other escaped character is dropped.
                        break;
                }
            }
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) skipBlanks();
        } else if (c == ',' && !inQuotes) {
            chop();
            parts.push_back(text.take());
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != '\\' && s[j] != '"' && s[j] != ',') ++j;
            text.bytes(s.substr(i, j - i));
            i = j;
        }
    }
    chop();
    parts.push_back(text.take());

    if (parts.size() == 1) return fromQtString(std::move(parts.front()));
    std::string joined;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k != 0) joined += ", ";
        joined += fromQtString(std::move(parts[k]));
    }
    return joined;
}

// One logical line of the file. Quotes and backslashes carry it over line breaks.
struct Line {
    std::string_view text;      // the whole line with any comment, without the line break
    std::string_view content;   // text before the comment
    std::size_t equals = npos;  // offset of the first '=' outside quotes
    bool selfContained = true;  // text plus a line break reads back as this same line
};

// Reads the line at pos and moves pos past it; false at the end. Blank lines are skipped.
bool nextLine(std::string_view data, std::size_t& pos, Line& line) {
    while (pos < data.size() && (isBlank(data[pos]) || data[pos] == '\n' || data[pos] == '\r'))
        ++pos;
    if (pos >= data.size()) return false;

    line = Line{};
    const std::size_t start = pos;
    std::size_t i = pos;
    std::size_t commentAt = npos;
    bool inQuotes = false;
    bool dangling = false;  // a backslash ends the data
    if (data[i] == ';') commentAt = i;
    while (commentAt == npos && i < data.size()) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            if (!inQuotes) break;
        } else if (c == '\\') {
            ++i;
            if (i >= data.size()) {
                dangling = true;
                break;
            }
            const char next = data[i];
            if (i + 1 < data.size() &&
                ((next == '\n' && data[i + 1] == '\r') || (next == '\r' && data[i + 1] == '\n')))
                ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '=') {
            if (!inQuotes && line.equals == npos) line.equals = i - start;
        } else if (c == ';' && !inQuotes) {
            commentAt = i;
            break;
        }
        ++i;
    }
    std::size_t contentEnd = i;
    if (commentAt != npos) {
        contentEnd = commentAt;
        while (i < data.size() && data[i] != '\n' && data[i] != '\r') ++i;
    }
    line.text = data.substr(start, i - start);
    line.content = data.substr(start, contentEnd - start);
    // Only a line cut off by the end of the data can run on into what follows it.
    line.selfContained =
        !inQuotes && !dangling && !line.text.ends_with('\n') && !line.text.ends_with('\r');
    pos = i;
    return true;
}

// Reads the whole file into data; returns 0 or an errno value.
int readWholeFile(const std::filesystem::path& file, std::string& data) {
    data.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) data.reserve(std::size_t(st.st_size));
    constexpr std::size_t kChunk = 1 << 16;
    int error = 0;
    for (;;) {
        const std::size_t used = data.size();
        data.resize(used + kChunk);
        const ssize_t n = ::read(fd, data.data() + used, kChunk);
        if (n < 0 && errno == EINTR) {
            data.resize(used);
            continue;
        }
        data.resize(used + (n > 0 ? std::size_t(n) : 0));
        if (n < 0) error = errno;
        if (n <= 0) break;
    }
    ::close(fd);
    if (error != 0) data.clear();
    return error;
}

int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(std::size_t(n));
    }
    return 0;
}

// Creates folder and its missing parents; new folders get mode 0700. Returns 0 or errno.
int makeFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const std::filesystem::path& part : folder) {
        partial /= part;
        struct stat st {};
        if (::stat(partial.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return ENOTDIR;
            continue;
        }
        if (errno != ENOENT) return errno;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

Status ioFailure(const char* what, const std::filesystem::path& path, int error) {
    return Status::fail(err::DeviceIOError,
                        std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

// Replaces file with text so that readers and crashes see either the old or the new file.
Status replaceFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    if (const int error = makeFolders(folder); error != 0)
        return ioFailure("cannot create folder", folder, error);

    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return ioFailure("cannot create a temporary file in", folder, errno);

    const auto fail = [&](const char* what, int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return ioFailure(what, file, error);
    };
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail("cannot set the mode of", errno);
    if (const int error = writeAll(fd, text); error != 0) return fail("cannot write", error);
    if (::fsync(fd) != 0) return fail("cannot flush", errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot write", errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail("cannot replace", errno);

    // The rename itself is durable only once the folder is flushed.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return ioFailure("cannot open folder", folder, errno);
    const int synced = ::fsync(folderFd);
    const int syncError = errno;
    ::close(folderFd);
    if (synced != 0 && syncError != EINVAL)
        return ioFailure("cannot flush folder", folder, syncError);
    return {};
}

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/";
}

std::string pendingId(std::string_view section, std::string_view key) {
    return std::to_string(section.size()) + ':' + fold(section) + fold(key);
}

}  // namespace

SettingsStore::Document SettingsStore::Document::parse(std::string_view data) {
    Document doc;
    if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);

    std::size_t current = npos;
    std::size_t pos = 0;
    Line line;
    while (nextLine(data, pos, line)) {
        if (line.content.starts_with('[')) {
            std::string_view inner = line.content.substr(1);
            inner = trim(inner.substr(0, inner.find(']')));
            std::string name;
            if (fold(inner) == "%general") {
                name = inner.substr(1);
            } else if (fold(inner) != "general") {
                name = decodeName(inner);
            }
            const auto [it, added] = doc.index.try_emplace(fold(name), doc.sections.size());
            if (added) {
                doc.sections.push_back(
                    {name, line.selfContained ? std::string(line.text) : headerFor(name), {}, {}});
            }
            // A section that appears again continues where it first appeared.
            current = it->second;
            continue;
        }
        if (current == npos) {
            // Lines before any header belong to the root group, which then needs no header.
            current = doc.sections.size();
            doc.index.emplace("", current);
            doc.sections.push_back({});
        }
        Section& section = doc.sections[current];
        if (line.content.empty()) {
            section.entries.push_back({true, {}, {}, std::string(line.text)});
            continue;
        }
        if (line.equals == npos) continue;  // not a key line: nothing to keep

        Entry entry;
        entry.key = decodeName(trim(line.content.substr(0, line.equals)));
        entry.value = parseValue(line.content.substr(line.equals + 1));
        // A line that starts with a byte-order mark is written escaped: kept as it is, it
        // could become the first line of the file, and a reader would drop the mark.
        if (line.selfContained && !line.text.starts_with("\xEF\xBB\xBF")) entry.raw = line.text;
        const auto [it, added] = section.index.try_emplace(fold(entry.key), section.entries.size());
        if (added) {
            section.entries.push_back(std::move(entry));
        } else {
            // As in Qt, a repeated key keeps its first place and its last value.
            section.entries[it->second] = std::move(entry);
        }
    }
    return doc;
}

std::string SettingsStore::Document::serialize() const {
    std::string out;
    for (const Section& section : sections) {
        if (!section.header.empty()) {
            if (!out.empty()) out += '\n';
            out += section.header;
            out += '\n';
        }
        for (const Entry& entry : section.entries) {
            if (!entry.raw.empty()) {
                out += entry.raw;
            } else {
                appendEscapedName(out, entry.key);
                out += '=';
                appendEscapedValue(out, entry.value);
            }
            out += '\n';
        }
    }
    return out;
}

const SettingsStore::Entry* SettingsStore::Document::find(std::string_view section,
                                                          std::string_view key) const {
    const auto s = index.find(fold(section));
    if (s == index.end()) return nullptr;
    const Section& found = sections[s->second];
    const auto e = found.index.find(fold(key));
    if (e == found.index.end()) return nullptr;
    return &found.entries[e->second];
}

SettingsStore::Section& SettingsStore::Document::sectionFor(std::string_view name) {
    const auto [it, added] = index.try_emplace(fold(name), sections.size());
    if (added) sections.push_back({std::string(name), headerFor(name), {}, {}});
    return sections[it->second];
}

void SettingsStore::Document::set(std::string_view section, std::string_view key,
                                  std::string_view value) {
    Section& s = sectionFor(section);
    const auto [it, added] = s.index.try_emplace(fold(key), s.entries.size());
    if (added) {
        s.entries.push_back({false, std::string(key), std::string(value), {}});
        return;
    }
    Entry& entry = s.entries[it->second];
    entry.key = key;
    entry.value = value;
    entry.raw.clear();
}

std::filesystem::path SettingsStore::defaultPath(std::string_view application) {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        base = homeFolder() / ".config";
    }
    return base / application / (std::string(application) + ".conf");
}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

const std::filesystem::path& SettingsStore::path() const {
    return file_;
}

void SettingsStore::ensureLoaded() {
    if (loaded_) return;
    std::string data;
    (void)readWholeFile(file_, data);  // an unreadable file reads as empty
    document_ = Document::parse(data);
    for (const PendingWrite& w : pending_) document_.set(w.section, w.key, w.value);
    loaded_ = true;
}

std::string SettingsStore::read(std::string_view section, std::string_view key) {
    ensureLoaded();
    const Entry* entry = document_.find(section, key);
    return entry != nullptr ? entry->value : std::string();
}

void SettingsStore::write(std::string_view section, std::string_view key, std::string_view value) {
    const auto [it, added] = pendingIndex_.try_emplace(pendingId(section, key), pending_.size());
    if (added) {
        pending_.push_back({std::string(section), std::string(key), std::string(value)});
    } else {
        pending_[it->second].key = key;
        pending_[it->second].value = value;
    }
    if (loaded_) document_.set(section, key, value);
}

bool SettingsStore::hasPendingWrites() const {
    return !pending_.empty();
}

Status SettingsStore::commit() {
    if (pending_.empty()) return {};

    // A symlinked store is written through to its target so the link stays.
    std::filesystem::path target = file_;
    std::error_code ec;
    if (std::filesystem::is_symlink(file_, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(file_, ec);
        if (!ec) target = std::move(resolved);
    }

    // Merge into the file as it is now, so changes made by others since it was read survive.
    Document merged;
    {
        std::string data;
        const int error = readWholeFile(target, data);
        if (error != 0 && error != ENOENT) return ioFailure("cannot read", target, error);
        merged = Document::parse(data);
    }
    for (const PendingWrite& w : pending_) merged.set(w.section, w.key, w.value);

    if (Status status = replaceFile(target, merged.serialize()); !status.ok()) return status;
    document_ = std::move(merged);
    loaded_ = true;
    pending_.clear();
    pendingIndex_.clear();
    return {};
}

}  // namespace platform
