#include "bookmarks/add_url.h"

#include "bookmarks/bookmark_entry.h"
#include "platform/services.h"

namespace bookmarks {

void addUrl(platform::ListBox& list, const std::string& text) {
    if (text.empty()) return;
    if (list.ListCount() >= Capacity) {
        platform::MsgBox(CapacityMessage);
        return;
    }
    const std::string entry = compactEntry(text);
    // A text of line breaks and blanks alone becomes empty: an empty row would end
    // the stored list at the next start, so it is dropped as an empty text is.
    if (entry.empty()) return;
    list.AddItem(entry);
}

}  // namespace bookmarks
