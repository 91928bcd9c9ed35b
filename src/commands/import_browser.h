// What --import takes besides a bookmark file or a list of addresses: a browser's name
// (firefox, chromium, chrome, edge, brave: its default profile's bookmarks), and a
// browser's own bookmark data (Firefox's places.sqlite, the Chromium family's Bookmarks),
// told by its content, not its name. --folder NAME takes one folder of such data alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bookmarks/bookmark_file.h"

namespace commands {

struct BrowserImport {
    enum class Outcome {
        NotBrowserData,  // something else: read it as a bookmark file or a list
        Read,            // imported holds the chosen links' addresses
        Failed,          // problem says why nothing can be imported
    };
    Outcome outcome = Outcome::NotBrowserData;
    bookmarks::ImportedAddresses imported;
    // Read from a browser's name: what was read, for the summary ("Firefox's bookmarks
    // in PATH"); "" for a file given by its name.
    std::string source;
    std::string problem;  // Failed: a clause, as in "cannot import NAME: <problem>"
};

// Before a file is read: a browser's name, or a file that is an SQLite database.
BrowserImport importBrowserByName(const std::string& name,
                                  const std::optional<std::string>& folder);

// Once the file's bytes are read: Chromium's Bookmarks (a JSON object).
BrowserImport importBrowserBytes(std::string_view bytes, const std::optional<std::string>& folder);

}  // namespace commands
