// Fuzzes the bookmark file reader and writer.
//
// Input: the whole input is read as a file to import (a bookmark file or a list of
// addresses); split at its line feeds it is also the list's rows, written as a
// bookmark file and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "platform/launch/launch_rule.h"
#include "platform/text.h"

namespace {

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

bool validUtf8(std::string_view s) {
    char32_t codePoint = 0;
    for (std::size_t i = 0; i < s.size();)
        if (!platform::text::nextCodePoint(s, i, codePoint)) return false;
    return true;
}

bool plainRow(const std::string& row) {
    if (row.empty() || row.front() == ' ' || row.back() == ' ') return false;
    for (const char c : row)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return validUtf8(row);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const auto read = bookmarks::readBookmarkFile(input);
    require(read.notOpenable >= 0, "a count below zero");
    for (const auto& address : read.addresses) {
        require(platform::launch_rule::openedAddress(address) == address,
                "an address that a launch would not hand the desktop as it is");
        require(address.size() <= bookmarks::LongestEntry, "an address longer than a row");
        require(validUtf8(address), "an address that is not UTF-8");
        require(address.front() != ' ' && address.back() != ' ', "an address not trimmed");
        if (read.kind == bookmarks::BookmarkFileKind::Netscape)
            require(address.find_first_of("\t\r\n") == std::string::npos,
                    "a line break or tab inside a link's address");
    }
    if (read.kind == bookmarks::BookmarkFileKind::NotText)
        require(read.addresses.empty() && read.notOpenable == 0, "addresses of a file not text");

    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        rows.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const std::string file = bookmarks::writeBookmarkFile(rows, 1700000000);
    require(validUtf8(file), "a written file that is not UTF-8");
    // One link a line, for Chromium's line reader: the head's five lines, the end's one.
    std::size_t links = 0, lines = 0;
    for (const auto& row : rows) links += bookmarks::exportedAddress(row) ? 1 : 0;
    for (const char c : file) lines += c == '\n' ? 1 : 0;
    require(lines == links + 6, "a link that is not on a line of its own");
    require(file.find('\r') == std::string::npos, "a carriage return in the written file");

    // What is written is read back, each address as it was written: every row that
    // exported one comes back, opening what it opened.
    bool allPlain = true;
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        if (row.empty()) continue;
        allPlain = allPlain && plainRow(row);
        if (const auto address = bookmarks::exportedAddress(row)) expected.push_back(*address);
    }
    if (allPlain) {
        const auto back = bookmarks::readBookmarkFile(file);
        require(back.kind == bookmarks::BookmarkFileKind::Netscape,
                "the written file not read back");
        require(back.addresses == expected, "the written addresses not read back as they were");
    }
    return 0;
}
