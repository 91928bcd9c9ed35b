// The launchbar's bookmark list: load at start-up, drops, paste, save and
// the editing commands.
#include <string>

#include "bookmarks/add_url.h"
#include "bookmarks/bookmark_entry.h"
#include "launchbar/launchbar_window.h"
#include "platform/services.h"

namespace {
constexpr const char* kApp = "Brevant";
constexpr const char* kSection = "Settings";
constexpr int kSlots = 61;  // keys "0" to "60"
constexpr const char* kNoTextMessage =
    "Brevant can only accept URLs in text form...but images are acceptable as URLs if they are "
    "links";
}  // namespace

// Reads the keys "0", "1" and so on, and stops at the first empty value, so entries after a gap
// are never loaded. With "0" to "2" set and "3" empty, three rows are added.
void LaunchbarWindow::loadList() {
    for (int i = 0; i < kSlots; ++i) {
        const std::string value = platform::GetSetting(kApp, kSection, std::to_string(i));
        if (value.empty()) return;
        list.AddItem(value);
    }
}

void LaunchbarWindow::onListDrop(platform::DataObject& data, std::int32_t&, std::int16_t,
                                 std::int16_t, platform::Single, platform::Single) {
    // Only text is accepted. A format mismatch is explained to the user; any other failure returns
    // silently.
    auto text = data.GetData(platform::vbCFText);
    if (!text) {
        if (text.error().number == platform::err::DataFormatMismatch)
            platform::MsgBox(kNoTextMessage);
        return;
    }
    bookmarks::addUrl(text.value());
}

void LaunchbarWindow::pasteFromClipboard() {
    bookmarks::addUrl(platform::Clipboard::GetText());
}

// Writes all 61 keys each time, so slots past the end of the list get whatever List returns for
// them.
void LaunchbarWindow::saveList() {
    for (int i = 0; i < kSlots; ++i)
        platform::SaveSetting(kApp, kSection, std::to_string(i), list.List(i));
}

void LaunchbarWindow::removeSelected() {
    // With no row selected the removal fails, and nothing changes.
    (void)list.RemoveItem(list.ListIndex());
}

void LaunchbarWindow::clearList() {
    list.Clear();
}

void LaunchbarWindow::wipeList() {
    list.Clear();
    // Saving after the clear writes the empty list to the settings, whereas clearList changes only
    // the window.
    saveList();
}

void LaunchbarWindow::copySelected() {
    copyIndex = static_cast<std::int16_t>(list.ListIndex());
    copyText = list.List(copyIndex);
    // Empty row text leaves the clipboard and selectedUrl untouched, although copyIndex and
    // copyText are already updated.
    if (copyText.empty()) return;
    selectedUrl = bookmarks::expandEntry(copyText);
    platform::Clipboard::Clear();
    platform::Clipboard::SetText(selectedUrl);
}
