#include "bookmarks/bookmark_entry.h"

#include <algorithm>

namespace bookmarks {

std::string expandEntry(const std::string& entry) {
    if (entry.empty()) return entry;
    if (entry[0] == '/') return "http://" + entry.substr(1);
    if (entry[0] == '|') return "http://www." + entry.substr(1);
    return entry;
}

std::string compactEntry(const std::string& text) {
    std::string s = text;
    std::erase(s, '\r');
    std::erase(s, '\n');
    if (s.compare(0, 11, "http://www.") == 0) {
        s = '|' + s.substr(11);
    } else if (auto at = s.find("http://");
               at != std::string::npos && s.find_first_not_of(" \t") == at) {
        // Only a leading "http://" is a prefix: one further in (an archived address,
        // a redirect target) is part of the address and stays as it is.
        s = s.substr(0, at) + '/' + s.substr(at + 7);
    }
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

}  // namespace bookmarks
