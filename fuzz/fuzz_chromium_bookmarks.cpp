// Fuzzes the reader of Chromium's Bookmarks (JSON) and the choice of one folder.
//
// Input: the whole input is read as a Bookmarks file; its links are then taken whole
// and from the folders the reader found, each of which must be found again by its path.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bookmarks/browser_bookmarks.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bookmarks::BrowserBookmarks read = bookmarks::readChromiumBookmarks(input);
    if (!read.problem.empty()) {
        require(read.links.empty() && read.folders.empty(), "links of a file not read");
        return 0;
    }
    bool found = false;
    const bookmarks::ImportedAddresses all = bookmarks::addressesIn(read, "", found);
    require(found, "the whole not found");
    require(all.addresses.size() + std::size_t(all.notOpenable) + std::size_t(all.tooLong) ==
                read.links.size(),
            "a link neither taken nor counted");
    for (const std::string& address : all.addresses) {
        require(platform::launch_rule::openedAddress(address).has_value(),
                "an address Brevant does not open");
        require(validUtf8(address), "an address that is not UTF-8");
        require(address.find_first_of("\t\r\n") == std::string::npos, "a break in an address");
        require(address.front() != ' ' && address.back() != ' ', "an address not trimmed");
    }
    for (const bookmarks::BrowserBookmark& link : read.links)
        require(!link.folder.empty(), "a link outside the roots");
    // Each folder whose names hold no '/' (nor blanks around them) is found by its path.
    for (const bookmarks::FolderPath& folder : read.folders) {
        std::string path;
        bool plain = true;
        for (const std::string& name : folder) {
            plain = plain && !name.empty() && name.find('/') == std::string::npos &&
                    name.front() != ' ' && name.back() != ' ';
            path += (path.empty() ? "" : "/") + name;
        }
        if (!plain) continue;
        const bookmarks::ImportedAddresses picked = bookmarks::addressesIn(read, path, found);
        require(found, "a folder the reader found not found by its path");
        require(picked.addresses.size() <= all.addresses.size(), "a folder larger than the whole");
    }
    return 0;
}
