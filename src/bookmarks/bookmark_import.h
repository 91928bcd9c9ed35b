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
    int alreadyInList = 0;          // in the list before, or added earlier in this import
    int didNotFit = 0;              // new rows past the capacity (each row counted once)
    int notOpenable = 0;            // skipped: not web addresses
};

// existingRows: the list as the user sees it (saved or not); capacity: how many rows
// the list holds at most.
ImportPlan planImport(const std::vector<std::string>& existingRows, int capacity,
                      const ImportedAddresses& imported);

// The line that tells the user, e.g. "Added 57 addresses; 2 were already in the list;
// 14 did not fit (the list holds 60); 3 skipped (not web addresses). Save List keeps
// them." Clauses with a count of zero are left out.
std::string importSummary(const ImportPlan& plan, int capacity);

}  // namespace bookmarks
