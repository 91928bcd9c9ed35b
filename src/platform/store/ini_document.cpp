#include "platform/store/ini_document.h"

#include "platform/store/ini_codec.h"

namespace platform::ini {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

}  // namespace

Document Document::parse(std::string data) {
    Document doc;
    doc.source_ = std::move(data);
    const std::string_view text = doc.source_;
    std::size_t pos = 0;
    if (text.starts_with(kByteOrderMark)) {
        doc.bom_ = kByteOrderMark;
        pos = kByteOrderMark.size();
    }
    while (pos < text.size()) {
        doc.takeBlanks(pos);
        RawLine parsed;
        if (!nextLine(text, pos, parsed)) break;
        Line entry;
        entry.begin = std::size_t(parsed.text.data() - text.data());
        entry.size = parsed.text.size();
        entry.selfContained = parsed.selfContained;
        if (parsed.content.starts_with('['))
            doc.addHeader(std::move(entry), parsed.content);
        else
            doc.addLine(std::move(entry), parsed.content, parsed.equals);
    }
    return doc;
}

void Document::takeBlanks(std::size_t& pos) {
    // Blanks and line breaks up to the next line: the first break ends the line before.
    const std::string_view text = source_;
    const std::size_t runStart = pos;
    while (pos < text.size() && (isBlank(text[pos]) || text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
    std::size_t blankStart = runStart;
    if (!lines_.empty() && lines_.back().eol.empty() && runStart < pos &&
        (text[runStart] == '\n' || text[runStart] == '\r')) {
        const bool crlf = text.substr(runStart, 2) == "\r\n";
        lines_.back().eol = crlf ? "\r\n" : text[runStart] == '\n' ? "\n" : "\r";
        blankStart = runStart + (crlf ? 2 : 1);
    }
    if (blankStart < pos) {
        Line blank;
        blank.kind = Line::Kind::Blank;
        blank.begin = blankStart;
        blank.size = pos - blankStart;
        lines_.push_back(std::move(blank));
    }
}

void Document::addHeader(Line entry, std::string_view content) {
    std::string_view inner = content.substr(1);
    inner = trim(inner.substr(0, inner.find(']')));
    std::string name;
    if (fold(inner) == "%general") {
        name = inner.substr(1);
    } else if (fold(inner) != "general") {
        name = decodeName(inner);
    }
    const auto [it, added] = index_.try_emplace(fold(name), sections_.size());
    if (added) sections_.push_back({name, lines_.size(), {}, {}});
    // A section that appears again continues where it first appeared.
    current_ = it->second;
    firstBlock_ = added;
    entry.kind = Line::Kind::Header;
    entry.section = current_;
    lines_.push_back(std::move(entry));
}

void Document::addLine(Line entry, std::string_view content, std::size_t equals) {
    const std::size_t at = lines_.size();
    if (current_ == npos) {
        // Lines before any header belong to the root group, which then needs no header.
        current_ = sections_.size();
        index_.emplace("", current_);
        sections_.push_back({});
        firstBlock_ = true;
    }
    Section& section = sections_[current_];
    if (firstBlock_) section.anchor = at;
    if (content.empty() || equals == npos) {
        // Comments and lines that are no key line are kept as they stand.
        entry.kind = Line::Kind::Other;
        lines_.push_back(std::move(entry));
        return;
    }
    entry.kind = Line::Kind::Key;
    entry.section = current_;
    entry.key = decodeName(trim(content.substr(0, equals)));
    entry.value = parseValue(content.substr(equals + 1));
    section.keys[fold(entry.key)].push_back({false, at});
    lines_.push_back(std::move(entry));
}

std::string Document::textOf(const Line& line, bool mustEndCleanly) const {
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
    if (fresh && line.kind == Line::Kind::Header) return headerFor(sections_[line.section].name);
    return source_.substr(line.begin, line.size);
}

void Document::appendAdded(std::string& out, const Section& section, std::string_view eol) const {
    for (const auto& [key, value] : section.added) {
        appendEscapedName(out, key);
        out += '=';
        appendEscapedValue(out, value);
        out += eol;
    }
}

void Document::appendNewSections(std::string& out) const {
    for (const Section& section : sections_) {
        if (section.anchor != npos || section.added.empty()) continue;
        if (!out.empty() && out != bom_) {
            if (out.back() != '\n' && out.back() != '\r') out += '\n';
            out += '\n';
        }
        out += headerFor(section.name);
        out += '\n';
        appendAdded(out, section, "\n");
    }
}

std::string Document::serialize() const {
    // Where each section's new keys go: after the last line of its first block.
    std::unordered_map<std::size_t, std::vector<std::size_t>> addedAfter;
    bool anyNewSection = false;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        if (sections_[s].added.empty()) continue;
        if (sections_[s].anchor == npos) {
            anyNewSection = true;
        } else {
            addedAfter[sections_[s].anchor].push_back(s);
        }
    }

    std::string out = bom_;
    out.reserve(source_.size() + 1024);
    bool newSectionsWritten = !anyNewSection;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const auto after = addedAfter.find(i);
        const bool last = i + 1 == lines_.size();
        const bool followed = after != addedAfter.end() || (last && !newSectionsWritten);
        const std::string_view eol = line.eol.empty() ? std::string_view("\n") : line.eol;

        // A line that is none of ours and runs on to the end goes after what is added.
        const bool addBefore = followed && !line.selfContained && line.kind == Line::Kind::Other;
        if (addBefore) {
            if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += '\n';
            if (after != addedAfter.end())
                for (std::size_t s : after->second) appendAdded(out, sections_[s], "\n");
            if (last) appendNewSections(out);
            newSectionsWritten = true;
            out.append(source_, line.begin, line.size);
            out += line.eol;
            continue;
        }
        if (!line.removed) {
            out += textOf(line, followed);
            out += followed ? std::string(eol) : line.eol;
        }
        if (after != addedAfter.end()) {
            if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += '\n';
            for (std::size_t s : after->second) appendAdded(out, sections_[s], eol);
        }
    }
    if (!newSectionsWritten) appendNewSections(out);
    return out;
}

const std::string* Document::find(std::string_view section, std::string_view key) const {
    const auto s = index_.find(fold(section));
    if (s == index_.end()) return nullptr;
    const Section& found = sections_[s->second];
    const auto k = found.keys.find(fold(key));
    if (k == found.keys.end() || k->second.empty()) return nullptr;
    // As in Qt, a repeated key reads as its last value.
    const KeyRef& ref = k->second.back();
    return ref.added ? &found.added[ref.index].second : &lines_[ref.index].value;
}

bool Document::hasSection(std::string_view section) const {
    return index_.count(fold(section)) != 0;
}

void Document::set(std::string_view section, std::string_view key, std::string_view value) {
    const auto [it, newSection] = index_.try_emplace(fold(section), sections_.size());
    if (newSection) sections_.push_back({std::string(section), npos, {}, {}});
    Section& s = sections_[it->second];
    std::vector<KeyRef>& refs = s.keys[fold(key)];
    if (refs.empty()) {
        refs.push_back({true, s.added.size()});
        s.added.emplace_back(std::string(key), std::string(value));
        return;
    }
    // The first occurrence takes the value; later ones would hide it from a reader.
    for (std::size_t r = 1; r < refs.size(); ++r) lines_[refs[r].index].removed = true;
    refs.resize(1);
    if (refs.front().added) {
        s.added[refs.front().index] = {std::string(key), std::string(value)};
        return;
    }
    Line& line = lines_[refs.front().index];
    line.key = key;
    line.value = value;
    line.rewritten = true;
}

}  // namespace platform::ini
