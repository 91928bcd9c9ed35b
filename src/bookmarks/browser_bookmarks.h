// A browser's own bookmark data, as the browser keeps it in its profile: Chromium's
// "Bookmarks" (JSON; Chromium, Chrome, Edge and Brave share it) and Firefox's
// places.sqlite (firefox_places.h). Each reader gives the links in the order an import
// takes them: the toolbar first (the links a user reaches most), then the menu, the
// other bookmarks and the mobile ones, each in the browser's order, folders walked
// depth first. Separators are no links; every link keeps its folder, so that an import
// can take one folder alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark_file.h"

namespace bookmarks {

// A folder's path from the top: the root's name first ("Toolbar", "Menu", "Other",
// "Mobile"), then the titles of the folders inside it.
using FolderPath = std::vector<std::string>;

struct BrowserBookmark {
    FolderPath folder;
    std::string address;  // as the browser keeps it
};

struct BrowserBookmarks {
    std::vector<BrowserBookmark> links;  // in the import's order (above)
    std::vector<FolderPath> folders;     // every folder, roots too, in the same order
    std::string problem;                 // why the data cannot be read (a clause), or ""
};

// The end of a line about Firefox data Brevant does not read: what to import instead.
extern const char* const FirefoxInstead;

// Whether bytes are JSON text holding an object (after a byte-order mark and blanks).
bool looksLikeJsonObject(std::string_view bytes);

// Chromium's Bookmarks: roots bookmark_bar (Toolbar), other (Other), synced (Mobile),
// nodes of type "url" (url, name) and "folder" (name, children). problem tells broken
// JSON (a truncated file) and JSON that is not a bookmark file.
BrowserBookmarks readChromiumBookmarks(std::string_view json);

// The addresses of the links in folder (a path such as "Toolbar" or "Menu/Work", its
// subfolders included; the roots also by the browsers' own names, such as "Bookmarks
// Toolbar" or "Other bookmarks"; letters in any case), or of all links when folder is
// empty; as a bookmark file's are: openable ones trimmed, tabs and line breaks dropped,
// the others counted as not openable. found: whether such a folder exists.
ImportedAddresses addressesIn(const BrowserBookmarks& data, std::string_view folder, bool& found);

// The names of the top folders that hold something, for a line such as "its folders are
// Toolbar, Menu, Other".
std::string topFolderNames(const BrowserBookmarks& data);

}  // namespace bookmarks
