#include "bookmarks/add_url.h"

#include "bookmarks/bookmark_entry.h"
#include "platform/forms/services.h"

namespace bookmarks {

platform::Taken placeUrl(platform::ListBox& list, const std::string& text) {
    if (text.empty()) return platform::Taken::NoText;
    if (list.ListCount() >= Capacity) return platform::Taken::ListFull;
    const std::string entry = compactEntry(text);
    // A text of line breaks and blanks alone becomes empty: an empty row would end
    // the stored list at the next start, so it is dropped as an empty text is.
    if (entry.empty()) return platform::Taken::NoText;
    list.AddItem(entry);
    return platform::Taken::Added;
}

void tellAdded(platform::Taken taken) {
    if (taken == platform::Taken::ListFull) platform::MsgBox(CapacityMessage);
}

platform::Taken addUrl(platform::ListBox& list, const std::string& text) {
    const platform::Taken taken = placeUrl(list, text);
    tellAdded(taken);
    return taken;
}

}  // namespace bookmarks
