// Builds without SQLite (Windows: Debian has no SQLite for mingw-w64) tell
// places.sqlite by its header and say that they cannot read it.
#include "bookmarks/firefox_places.h"

namespace bookmarks {

const bool CanReadFirefoxPlaces = false;

bool looksLikeSqlite(std::string_view firstBytes) {
    return firstBytes.starts_with(std::string_view("SQLite format 3\0", 16));
}

BrowserBookmarks readFirefoxPlaces(const platform::file_system::Path&) {
    BrowserBookmarks out;
    out.problem =
        "it is an SQLite database such as Firefox's places.sqlite, which Brevant for "
        "Windows cannot read; in Firefox, export the bookmarks to an HTML file (Bookmarks, "
        "Manage bookmarks, Import and Backup, Export Bookmarks to HTML) and import that";
    return out;
}

}  // namespace bookmarks
