// The list's rows as values: what a drop does to them, what a Save makes of them, and
// the saved list read and written in the store file itself. The list of a running
// Brevant (bookmark_list.h) and a command line that finds none running both go
// through here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bookmarks/list_merge.h"
#include "platform/store/path.h"
#include "platform/store/settings_store.h"

namespace bookmarks {

// What became of a text given to the list to add.
enum class Taken { Added, ListFull, NoText, TooLong };

// Appends text to rows in compact form, within the capacity.
Taken placeRow(std::vector<std::string>& rows, const std::string& text);

// The stored rows, from slot "0" up to the first empty slot.
std::vector<std::string> storedRows(platform::SettingsStore& store);

// What a Save keeps of the base (the rows last read from or written to the store), the
// store as it is now and the list: their merge (list_merge.h), split at sixty, or at
// what the list held, up to every slot.
SplitRows savedRows(const std::vector<std::string>& base, const std::vector<std::string>& stored,
                    const std::vector<std::string>& list);

// Writes rows that did not fit to a bookmark file beside the store
// (Brevant-left-over-DATE.html): its name, or "" when it could not be written.
std::string writeLeftOver(const platform::file_system::Path& storeFile,
                          const std::vector<std::string>& rows);

// What a Save did.
struct Saved {
    bool written = false;      // the store holds the list
    std::string problem;       // why not
    int leftOver = 0;          // rows past the capacity, written to leftOverFile
    std::string leftOverFile;  // its name, beside the store
};

// The saved list changed in the store file itself, with no Brevant running (its caller
// holds the store's claim): change works on the stored rows, and what it made is saved
// as a Save saves. A store that cannot be read is left as it is.
Saved changeSavedList(const platform::file_system::Path& storeFile,
                      const std::function<void(std::vector<std::string>& rows)>& change);

}  // namespace bookmarks
