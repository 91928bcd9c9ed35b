#include "platform/settings_store.h"

#include <exception>
#include <utility>

#include "platform/store_file.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr std::size_t npos = std::string_view::npos;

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
    return text::asciiLower(s);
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
struct RawLine {
    std::string_view text;      // the whole line with any comment, without the line break
    std::string_view content;   // text before the comment
    std::size_t equals = npos;  // offset of the first '=' outside quotes
    bool selfContained = true;  // text plus a line break reads back as this same line
};

// Reads the line at pos and moves pos past it; false at the end. Blank lines are skipped.
bool nextLine(std::string_view data, std::size_t& pos, RawLine& line) {
    while (pos < data.size() && (isBlank(data[pos]) || data[pos] == '\n' || data[pos] == '\r'))
        ++pos;
    if (pos >= data.size()) return false;

    line = RawLine{};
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

std::string pendingId(std::string_view section, std::string_view key) {
    return std::to_string(section.size()) + ':' + fold(section) + fold(key);
}

}  // namespace

SettingsStore::Document SettingsStore::Document::parse(std::string data) {
    Document doc;
    doc.source = std::move(data);
    std::string_view text = doc.source;
    std::size_t pos = 0;
    if (text.starts_with("\xEF\xBB\xBF")) {
        doc.bom = "\xEF\xBB\xBF";
        pos = 3;
    }

    std::size_t current = npos;  // the section the lines belong to
    bool firstBlock = false;     // the lines are in the section's first block
    while (pos < text.size()) {
        // Blanks and line breaks up to the next line: the first break ends the line before.
        const std::size_t runStart = pos;
        while (pos < text.size() && (isBlank(text[pos]) || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        std::size_t blankStart = runStart;
        if (!doc.lines.empty() && doc.lines.back().eol.empty() && runStart < pos &&
            (text[runStart] == '\n' || text[runStart] == '\r')) {
            const bool crlf = text.substr(runStart, 2) == "\r\n";
            doc.lines.back().eol = text.substr(runStart, crlf ? 2 : 1);
            blankStart = runStart + (crlf ? 2 : 1);
        }
        if (blankStart < pos) {
            Line blank;
            blank.kind = Line::Kind::Blank;
            blank.begin = blankStart;
            blank.size = pos - blankStart;
            doc.lines.push_back(std::move(blank));
        }

        RawLine parsed;
        if (!nextLine(text, pos, parsed)) break;
        Line entry;
        entry.begin = std::size_t(parsed.text.data() - text.data());
        entry.size = parsed.text.size();
        entry.selfContained = parsed.selfContained;
        const std::size_t at = doc.lines.size();

        if (parsed.content.starts_with('[')) {
            std::string_view inner = parsed.content.substr(1);
            inner = trim(inner.substr(0, inner.find(']')));
            std::string name;
            if (fold(inner) == "%general") {
                name = inner.substr(1);
            } else if (fold(inner) != "general") {
                name = decodeName(inner);
            }
            const auto [it, added] = doc.index.try_emplace(fold(name), doc.sections.size());
            if (added) doc.sections.push_back({name, at, {}, {}});
            // A section that appears again continues where it first appeared.
            current = it->second;
            firstBlock = added;
            entry.kind = Line::Kind::Header;
            entry.section = current;
            doc.lines.push_back(std::move(entry));
            continue;
        }
        if (current == npos) {
            // Lines before any header belong to the root group, which then needs no header.
            current = doc.sections.size();
            doc.index.emplace("", current);
            doc.sections.push_back({});
            firstBlock = true;
        }
        Section& section = doc.sections[current];
        if (firstBlock) section.anchor = at;
        if (parsed.content.empty() || parsed.equals == npos) {
            // Comments and lines that are no key line are kept as they stand.
            entry.kind = Line::Kind::Other;
            doc.lines.push_back(std::move(entry));
            continue;
        }
        entry.kind = Line::Kind::Key;
        entry.section = current;
        entry.key = decodeName(trim(parsed.content.substr(0, parsed.equals)));
        entry.value = parseValue(parsed.content.substr(parsed.equals + 1));
        section.keys[fold(entry.key)].push_back({false, at});
        doc.lines.push_back(std::move(entry));
    }
    return doc;
}

std::string SettingsStore::Document::textOf(const Line& line, bool mustEndCleanly) const {
    // A line that runs on to the end of the file would swallow what is written after it;
    // such a line of ours is written afresh from what it means.
    const bool fresh = line.rewritten || (mustEndCleanly && !line.selfContained);
    if (fresh && line.kind == Line::Kind::Key) {
        std::string out;
        appendEscapedName(out, line.key);
        out += '=';
        appendEscapedValue(out, line.value);
        return out;
    }
    if (fresh && line.kind == Line::Kind::Header) return headerFor(sections[line.section].name);
    return source.substr(line.begin, line.size);
}

void SettingsStore::Document::appendAdded(std::string& out, const Section& section,
                                          std::string_view eol) const {
    for (const auto& [key, value] : section.added) {
        appendEscapedName(out, key);
        out += '=';
        appendEscapedValue(out, value);
        out += eol;
    }
}

void SettingsStore::Document::appendNewSections(std::string& out) const {
    for (const Section& section : sections) {
        if (section.anchor != npos || section.added.empty()) continue;
        if (!out.empty() && out != bom) {
            if (out.back() != '\n' && out.back() != '\r') out += '\n';
            out += '\n';
        }
        out += headerFor(section.name);
        out += '\n';
        appendAdded(out, section, "\n");
    }
}

std::string SettingsStore::Document::serialize() const {
    // Where each section's new keys go: after the last line of its first block.
    std::unordered_map<std::size_t, std::vector<std::size_t>> addedAfter;
    bool anyNewSection = false;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (sections[s].added.empty()) continue;
        if (sections[s].anchor == npos) {
            anyNewSection = true;
        } else {
            addedAfter[sections[s].anchor].push_back(s);
        }
    }

    std::string out = bom;
    out.reserve(source.size() + 1024);
    bool newSectionsWritten = !anyNewSection;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const auto after = addedAfter.find(i);
        const bool last = i + 1 == lines.size();
        const bool followed = after != addedAfter.end() || (last && !newSectionsWritten);
        const std::string_view eol = line.eol.empty() ? std::string_view("\n") : line.eol;

        // A line that is none of ours and runs on to the end goes after what is added.
        const bool addBefore = followed && !line.selfContained && line.kind == Line::Kind::Other;
        if (addBefore) {
            if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += '\n';
            if (after != addedAfter.end())
                for (std::size_t s : after->second) appendAdded(out, sections[s], "\n");
            if (last) appendNewSections(out);
            newSectionsWritten = true;
            out.append(source, line.begin, line.size);
            out += line.eol;
            continue;
        }
        if (!line.removed) {
            out += textOf(line, followed);
            out += followed ? std::string(eol) : line.eol;
        }
        if (after != addedAfter.end()) {
            if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += '\n';
            for (std::size_t s : after->second) appendAdded(out, sections[s], eol);
        }
    }
    if (!newSectionsWritten) appendNewSections(out);
    return out;
}

const std::string* SettingsStore::Document::find(std::string_view section,
                                                 std::string_view key) const {
    const auto s = index.find(fold(section));
    if (s == index.end()) return nullptr;
    const Section& found = sections[s->second];
    const auto k = found.keys.find(fold(key));
    if (k == found.keys.end() || k->second.empty()) return nullptr;
    // As in Qt, a repeated key reads as its last value.
    const KeyRef& ref = k->second.back();
    return ref.added ? &found.added[ref.index].second : &lines[ref.index].value;
}

void SettingsStore::Document::set(std::string_view section, std::string_view key,
                                  std::string_view value) {
    const auto [it, newSection] = index.try_emplace(fold(section), sections.size());
    if (newSection) sections.push_back({std::string(section), npos, {}, {}});
    Section& s = sections[it->second];
    std::vector<KeyRef>& refs = s.keys[fold(key)];
    if (refs.empty()) {
        refs.push_back({true, s.added.size()});
        s.added.emplace_back(std::string(key), std::string(value));
        return;
    }
    // The first occurrence takes the value; later ones would hide it from a reader.
    for (std::size_t r = 1; r < refs.size(); ++r) lines[refs[r].index].removed = true;
    refs.resize(1);
    if (refs.front().added) {
        s.added[refs.front().index] = {std::string(key), std::string(value)};
        return;
    }
    Line& line = lines[refs.front().index];
    line.key = key;
    line.value = value;
    line.rewritten = true;
}

std::filesystem::path SettingsStore::defaultPath(std::string_view application) {
    return store_file::defaultPath(application);
}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

const std::filesystem::path& SettingsStore::path() const {
    return file_;
}

void SettingsStore::ensureLoaded() {
    if (loaded_) return;
    std::string data;
    Result<store_file::Contents> contents = store_file::read(file_);
    if (contents) {
        data = std::move(contents.value().data);
    } else if (!firstReadDone_) {
        readProblem_ = contents.error();
    }
    firstReadDone_ = true;
    document_ = Document::parse(std::move(data));
    for (const PendingWrite& w : pending_) document_.set(w.section, w.key, w.value);
    loaded_ = true;
}

std::string SettingsStore::read(std::string_view section, std::string_view key) {
    ensureLoaded();
    const std::string* value = document_.find(section, key);
    return value != nullptr ? *value : std::string();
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

std::optional<Error> SettingsStore::takeReadProblem() {
    if (!readProblem_ || readProblemTaken_) return std::nullopt;
    readProblemTaken_ = true;
    return readProblem_;
}

Status SettingsStore::commit() {
    if (pending_.empty()) return {};
    // Whatever happens, these writes are done with: a failed save is not retried behind
    // the user's back by a later, unrelated command.
    const std::vector<PendingWrite> pending = std::move(pending_);
    pending_.clear();
    pendingIndex_.clear();
    firstReadDone_ = true;
    try {
        if (readProblem_) {
            loaded_ = false;
            return Status::fail(err::DeviceIOError,
                                readProblem_->description +
                                    " when the program started, so its settings were never "
                                    "read, and saving would replace them");
        }
        // Merge into the file as it is now, so changes made by others since it was read survive.
        Result<store_file::Contents> contents = store_file::read(file_);
        if (!contents) {
            loaded_ = false;
            return contents.error();
        }
        Document merged = Document::parse(std::move(contents.value().data));
        for (const PendingWrite& w : pending) merged.set(w.section, w.key, w.value);
        if (Status status = store_file::replace(file_, merged.serialize()); !status.ok()) {
            loaded_ = false;  // what is in memory again comes from the file as it is
            return status;
        }
        document_ = std::move(merged);
        loaded_ = true;
        return {};
    } catch (const std::exception& e) {
        loaded_ = false;
        document_ = Document{};
        return Status::fail(err::DeviceIOError, std::string("Not enough memory to save ") +
                                                    store_file::pathText(file_) + " (" + e.what() +
                                                    ")");
    }
}

void SettingsStore::removeLeftovers() {
    store_file::removeLeftovers(file_);
}

}  // namespace platform
