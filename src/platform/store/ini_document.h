// An INI file as a document of lines: what each line means, and the file written
// back with every line it does not change byte for byte where it stood.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::ini {

class Document {
public:
    // Reads a file's bytes; anything at all reads, as Qt reads it.
    static Document parse(std::string data);
    std::string serialize() const;
    // The value of a key, or null. A repeated key reads as its last value.
    const std::string* find(std::string_view section, std::string_view key) const;
    // Whether the file has a header of that section.
    bool hasSection(std::string_view section) const;
    // Creates or replaces a value; the key takes the spelling given here.
    void set(std::string_view section, std::string_view key, std::string_view value);

private:
    static constexpr std::size_t npos = std::size_t(-1);

    // One line of the file as it stands. Blank runs between lines are lines of their own, so
    // that writing the lines back in order gives the file byte for byte.
    struct Line {
        enum class Kind { Blank, Header, Key, Other };
        Kind kind = Kind::Other;
        std::size_t begin = 0, size = 0;  // the text in the document's source, no line break
        std::string eol;                  // its line break: "\n", "\r\n", "\r" or "" at the end
        bool selfContained = true;        // text plus a line break reads back as this line
        bool removed = false;             // an earlier occurrence of its key took the new value
        bool rewritten = false;           // written as key=value from key and value
        std::size_t section = 0;          // Header and Key lines
        std::string key;                  // Key lines: decoded name, spelled as last written
        std::string value;                // Key lines: decoded value
    };

    // A key's value lives in a line of the file, or in an entry added after the section's
    // last line.
    struct KeyRef {
        bool added = false;
        std::size_t index = 0;  // into lines, or into the section's added entries
    };

    struct Section {
        std::string name;           // decoded; "" is Qt's root group ([General])
        std::size_t anchor = npos;  // last non-blank line of its first block
        std::vector<std::pair<std::string, std::string>> added;     // new keys and values
        std::unordered_map<std::string, std::vector<KeyRef>> keys;  // folded key -> in order
    };

    // Reading, line by line.
    void takeBlanks(std::size_t& pos);
    void addHeader(Line entry, std::string_view content);
    void addLine(Line entry, std::string_view content, std::size_t equals);

    // Writing.
    std::string textOf(const Line& line, bool mustEndCleanly) const;
    void appendAdded(std::string& out, const Section& section, std::string_view eol) const;
    void appendNewSections(std::string& out) const;

    std::string source_;  // the file as read
    std::string bom_;     // a UTF-8 byte-order mark before the first line
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> index_;  // folded name -> section
    // While reading: the section the lines belong to, and whether they are in its first block.
    std::size_t current_ = npos;
    bool firstBlock_ = false;
};

}  // namespace platform::ini
