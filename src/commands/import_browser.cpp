/*
 * Tells a browser's own bookmark data apart from other --import input and reads its links.
 * importFrom first calls importBrowserByName with the argument as given. A NotBrowserData result,
 * which is the default-constructed value, sends importFrom on to read the file's bytes and pass
 * them to importBrowserBytes. Both paths end in chosen, which applies --folder to the parsed data,
 * and failures go through failed so that outcome and problem are set together.
 */
#include "commands/import_browser.h"

#include "bookmarks/browser_bookmarks.h"
#include "bookmarks/browser_profiles.h"
#include "bookmarks/firefox_places.h"
#include "platform/store/file_system.h"

namespace commands {
namespace {

namespace os = platform::file_system;
using bookmarks::BrowserBookmarks;

// Only outcome and problem are set here; imported and source stay empty.
BrowserImport failed(std::string problem) {
    BrowserImport result;
    result.outcome = BrowserImport::Outcome::Failed;
    result.problem = std::move(problem);
    return result;
}

// The links of the data (of one folder when one is named).
BrowserImport chosen(const BrowserBookmarks& data, const std::optional<std::string>& folder) {
    if (!data.problem.empty()) return failed(data.problem);
    BrowserImport result;
    bool found = false;
    // An empty folder name stands for no folder; found reports whether a named folder exists in
    // the data.
    result.imported = bookmarks::addressesIn(data, folder.value_or(""), found);
    // The problem lists the data's top folders so that the user can pick one by its name.
    if (!found)
        return failed("it has no folder \"" + *folder +
                      "\" (its top folders: " + bookmarks::topFolderNames(data) + ")");
    result.outcome = BrowserImport::Outcome::Read;
    return result;
}

// Reads only the first 16 bytes. A file that cannot be opened or read counts as not SQLite, so its
// error comes from the later full read in import.cpp.
bool isSqliteFile(const os::Path& path) {
    os::Opened opened = os::openToRead(path);
    std::string head;
    return opened.file.isOpen() && os::readUpTo(opened.file, 16, head) == 0 &&
           bookmarks::looksLikeSqlite(head);
}

}  // namespace

BrowserImport importBrowserByName(const std::string& name,
                                  const std::optional<std::string>& folder) {
    if (const std::optional<bookmarks::Browser> browser = bookmarks::browserNamed(name)) {
        const bookmarks::ProfileData found =
            bookmarks::findProfileData(*browser, bookmarks::userFolders());
        // No profile file was found for that browser, so the finder's own problem is the whole
        // message.
        if (found.file.empty()) return failed(found.problem);
        const std::string title(bookmarks::browserTitle(*browser));
        BrowserImport result;
        if (*browser == bookmarks::Browser::Firefox) {
            result = chosen(bookmarks::readFirefoxPlaces(found.file), folder);
        } else {
            // The Chromium family's Bookmarks file is read whole. A read that stops past the limit
            // is caught by the size check below.
            os::Opened opened = os::openToRead(found.file);
            std::string bytes;
            if (!opened.file.isOpen() ||
                os::readUpTo(opened.file, bookmarks::MaxBookmarkFileBytes, bytes) != 0)
                return failed(found.file.text() + " cannot be read");
            if (bytes.size() > bookmarks::MaxBookmarkFileBytes)
                return failed(found.file.text() + " is larger than 64 MB");
            result = chosen(bookmarks::readChromiumBookmarks(bytes), folder);
        }
        // A failure from chosen is prefixed with the profile file's path.
        if (result.outcome == BrowserImport::Outcome::Failed)
            result.problem = found.file.text() + ": " + result.problem;
        result.source = title + "'s bookmarks in " + found.file.text();
        return result;
    }
    // SQLite cannot read standard input, so those bytes are left to importBrowserBytes.
    if (name == "-") return {};
    const os::Path path = os::Path::fromText(name);
    if (!isSqliteFile(path)) return {};
    return chosen(bookmarks::readFirefoxPlaces(path), folder);
}

// Looks only at the first bytes. SQLite data and the two refused formats fail with advice, a JSON
// object is parsed as Chromium data, and anything else returns NotBrowserData for the
// bookmark-file reader.
BrowserImport importBrowserBytes(std::string_view bytes, const std::optional<std::string>& folder) {
    if (bookmarks::looksLikeSqlite(bytes))  // standard input: SQLite reads files only
        return failed(
            "it is an SQLite database (such as Firefox's places.sqlite); give its file's "
            "name instead of standard input");
    // Other browsers' data, told by its first bytes: what to do instead.
    if (bytes.starts_with(std::string_view("mozLz40\0", 8)))
        return failed(std::string("it is a compressed backup of Firefox's bookmarks, which ") +
                      bookmarks::FirefoxInstead);
    if (bytes.starts_with("bplist00"))
        return failed(
            "it is a binary property list, such as Safari's Bookmarks.plist; in "
            "Safari, choose File, Export, Bookmarks, and import that file");
    if (!bookmarks::looksLikeJsonObject(bytes)) return {};
    return chosen(bookmarks::readChromiumBookmarks(bytes), folder);
}

}  // namespace commands
