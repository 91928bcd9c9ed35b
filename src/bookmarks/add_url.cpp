#include "bookmarks/add_url.h"

#include "bookmarks/bookmark_entry.h"
#include "launchbar/launchbar_window.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace bookmarks {

void addUrl(const std::string& text) {
    if (text.empty()) return;
    LaunchbarWindow& f = platform::form<LaunchbarWindow>();
    if (f.list.ListCount() >= bookmarks::Capacity) {
        platform::MsgBox(CapacityMessage);
        return;
    }
    const std::string entry = bookmarks::compactEntry(text);
    // A text of line breaks and blanks alone becomes empty: an empty row would end
    // the stored list at the next start, so it is dropped as an empty text is.
    if (entry.empty()) return;
    f.list.AddItem(entry);
}

}  // namespace bookmarks
