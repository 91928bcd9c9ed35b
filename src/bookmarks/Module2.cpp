#include "bookmarks/Module2.h"

#include "bookmarks/bookmark_entry.h"
#include "launchbar/Form1.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace Module2 {

void Procedure_AddURL(const std::string& text) {
    if (text.empty()) return;
    Form1& f = platform::form<Form1>();
    if (f.ListBox2.ListCount() >= bookmarks::Capacity) {
        platform::MsgBox(CapacityMessage);
        return;
    }
    const std::string entry = bookmarks::compactEntry(text);
    // A text of line breaks and blanks alone becomes empty: an empty row would end
    // the stored list at the next start, so it is dropped as an empty text is.
    if (entry.empty()) return;
    f.ListBox2.AddItem(entry);
}

}  // namespace Module2
