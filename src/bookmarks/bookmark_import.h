// What an import adds to the list: each address as a drop would add it (its compact
// row), skipping a row the list already holds or that came earlier in the same
// file, up to the list's capacity; and the one line that says what happened.
#pragma once

#include <string>
#include <vector>

#include "bookmarks/bookmark_file.h"

namespace bookmarks {

struct ImportPlan {
    std::vector<std::string> rows;  // the compact rows to append, in the file's order
    int added = 0;                  // rows.size()
    int alreadyInList = 0;          // in the list before this import
    int repeated = 0;               // not in the list before, but earlier in this file
    int didNotFit = 0;              // new rows past the capacity (each row counted once)
    int notOpenable = 0;            // skipped: no address
    int tooLong = 0;                // skipped: longer than a row may be
};

// existingRows: the list as the user sees it (saved or not); capacity: how many rows
// the list holds at most. An address is in the list when a row there opens it (as a
// browser holds it: "www.a.test/a b" opens "http://www.a.test/a%20b").
ImportPlan planImport(const std::vector<std::string>& existingRows, int capacity,
                      const ImportedAddresses& imported);

// The line that tells the user, e.g. "Added 57 addresses; 2 were already in the list;
// 1 was a repeat within the file; 14 did not fit (the list holds 60); 3 skipped (not
// web addresses); 1 skipped (longer than 1 MB). Save List keeps them." Clauses with a
// count of zero are left out. Into the saved list (no Brevant running), the addresses
// were saved already: "Added 57 addresses to the saved list (no Brevant is running); ...".
std::string importSummary(const ImportPlan& plan, int capacity, bool intoSavedList = false);

}  // namespace bookmarks
