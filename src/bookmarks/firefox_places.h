// Firefox's bookmarks in its profile's places.sqlite (moz_bookmarks joined to
// moz_places), read in the import's order (browser_bookmarks.h): roots toolbar_____
// (Toolbar), menu________ (Menu), unfiled_____ (Other), mobile______ (Mobile).
#pragma once

#include <string_view>

#include "bookmarks/browser_bookmarks.h"
#include "platform/store/path.h"

namespace bookmarks {

// Whether a file's first bytes are an SQLite database's header.
bool looksLikeSqlite(std::string_view firstBytes);

// Whether this build reads places.sqlite (Windows builds have no SQLite).
extern const bool CanReadFirefoxPlaces;

// The file is never written, and a running Firefox's lock does not stand in the way: it
// is opened read-only as immutable (SQLite takes no lock and writes nothing beside it),
// or, when a write-ahead log lies beside it (places.sqlite-wal: Firefox running, whose
// newest bookmarks are there alone), a private copy of both is read and removed. problem
// tells a damaged database, another SQLite database, or a build that cannot read it.
BrowserBookmarks readFirefoxPlaces(const platform::file_system::Path& file);

}  // namespace bookmarks
