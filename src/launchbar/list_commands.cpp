// The launchbar's list commands: load at start-up, drops, paste, save and the
// editing commands.
#include <string>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/store_layout.h"
#include "launchbar/launchbar_window.h"
#include "platform/forms/services.h"

namespace {
constexpr const char* kNoTextMessage =
    "Brevant can only accept URLs in text form...but images are acceptable as URLs if they are "
    "links";
}  // namespace

void LaunchbarWindow::loadList() {
    bookmarkList.load();
}

void LaunchbarWindow::followStore() {
    watchStore();
    bookmarkList.foldConflictCopies();
}

void LaunchbarWindow::watchStore() {
    // Without a watch on its folder, the list is read at start and merged at each Save.
    watchingStore_ =
        platform::FollowSettings(store_layout::Application, [this] { bookmarkList.follow(); });
}

void LaunchbarWindow::onListDrop(platform::DataObject& data, std::int32_t&, std::int16_t,
                                 std::int16_t, platform::Single, platform::Single) {
    auto text = data.GetData(platform::vbCFText);
    if (!text) {
        if (text.error().number == platform::err::DataFormatMismatch)
            platform::MsgBox(kNoTextMessage);
        return;
    }
    bookmarkList.add(text.value());
}

void LaunchbarWindow::pasteFromClipboard() {
    const platform::ClipboardText clip = platform::Clipboard::Read();
    if (clip.status == platform::ClipboardStatus::NoAnswer) {
        platform::MsgBox(
            "The program holding the clipboard did not answer, so nothing was pasted.");
        return;
    }
    bookmarkList.add(clip.text);
}

void LaunchbarWindow::saveList() {
    bookmarks::BookmarkList::tell(bookmarkList.save());
    // A store whose folder was not there at start is followed from its first Save on.
    if (!watchingStore_) watchStore();
}

void LaunchbarWindow::removeSelected() {
    // With no row selected the removal fails, and nothing changes.
    (void)bookmarkList.remove(list.ListIndex());
}

void LaunchbarWindow::clearList() {
    bookmarkList.clear();
}

void LaunchbarWindow::wipeList() {
    bookmarkList.clear();
    saveList();
}

void LaunchbarWindow::copySelected() {
    copyIndex = static_cast<std::int16_t>(list.ListIndex());
    copyText = bookmarkList.row(copyIndex);
    if (copyText.empty()) return;
    selectedUrl = bookmarks::expandEntry(copyText);
    platform::Clipboard::Clear();
    platform::Clipboard::SetText(selectedUrl);
}
