/*
 * Keeps the bookmark rows inside the list control that shows them, and moves them between that
 * control and the settings store. Every row access goes through rows(), so showIn must attach the
 * control before any other call. base_ holds the rows last read from or written to the store, and
 * save and follow use it as the base of a merge between the store's rows and the list's. Conflict
 * copies that foldConflictCopies took in are deleted only after a successful save. Appearance
 * settings use the same store section.
 */
#include "bookmarks/bookmark_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/list_merge.h"
#include "bookmarks/store_layout.h"
#include "platform/forms/conversions.h"
#include "platform/forms/services.h"
#include "platform/store/conflict_copies.h"
#include "platform/store/file_system.h"
#include "platform/store/store_file.h"

namespace bookmarks {

namespace {

// Keys are either slot numbers or the appearance names from store_layout.
std::string stored(const char* key) {
    return platform::GetSetting(store_layout::Application, store_layout::Section, key);
}

void store(const char* key, const std::string& value) {
    platform::SaveSetting(store_layout::Application, store_layout::Section, key, value);
}

namespace os = platform::file_system;

// The rows of another file of the store's format (a conflict copy); nothing when it
// cannot be read or is not whole.
std::optional<std::vector<std::string>> rowsOfCopy(const os::Path& file) {
    platform::SettingsStore copy(file);
    // Only a reload that reports Changed is taken as a whole copy; any other result returns
    // nothing, so the copy is tried again on a later call.
    if (copy.reload(store_layout::Section) != platform::SettingsStore::Reload::Changed)
        return std::nullopt;
    return storedRows(copy);
}

// Lists at most ten rows, one per line, then a count of the rest: 13 rows give ten lines and "(and
// 3 more)".
std::string listed(const std::vector<std::string>& rows) {
    constexpr std::size_t shown = 10;
    std::string text;
    for (std::size_t i = 0; i < rows.size() && i < shown; ++i) text += "\n" + rows[i];
    if (rows.size() > shown) text += "\n(and " + std::to_string(rows.size() - shown) + " more)";
    return text;
}

}  // namespace

// Without an attached control there are no rows to read, so a use before showIn writes to stderr
// and stops the program.
platform::ListBox& BookmarkList::rows() {
    if (rows_ == nullptr) {
        // The program makes the window that shows the list before anything uses it.
        std::fputs("brevant: the bookmark list is used before a window shows it\n", stderr);
        std::abort();
    }
    return *rows_;
}

int BookmarkList::count() {
    return rows().ListCount();
}

std::string BookmarkList::row(int index) {
    return rows().List(index);
}

Taken BookmarkList::place(const std::string& text) {
    // The text is judged against a copy of the rows. Only when placeRow reports Added does the
    // copy's last row go into the control; any other result leaves the control unchanged.
    std::vector<std::string> held = all();
    const Taken taken = placeRow(held, text);
    if (taken == Taken::Added) rows().AddItem(held.back());
    return taken;
}

void BookmarkList::tell(Taken taken) {
    if (taken == Taken::ListFull) platform::MsgBox(CapacityMessage);
    if (taken == Taken::TooLong) platform::MsgBox(TooLongMessage);
}

Taken BookmarkList::add(const std::string& text) {
    const Taken taken = place(text);
    tell(taken);
    return taken;
}

std::vector<std::string> BookmarkList::all() {
    std::vector<std::string> held;
    for (int i = 0, n = count(); i < n; ++i) held.push_back(row(i));
    return held;
}

void BookmarkList::append(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        // Empty, over-long and over-capacity entries are dropped without a word, so the control
        // never grows past Capacity here.
        if (entry.empty() || entry.size() > LongestEntry || count() >= Capacity) continue;
        rows().AddItem(entry);
    }
}

platform::Status BookmarkList::remove(int index) {
    return rows().RemoveItem(index);
}

void BookmarkList::clear() {
    rows().Clear();
}

std::vector<std::string> BookmarkList::storedRows() {
    std::vector<std::string> held;
    // Slots are read in order and the first empty one ends the list, so any row stored after a gap
    // is not read.
    for (int i = 0; i < store_layout::Slots; ++i) {
        std::string value = stored(std::to_string(i).c_str());
        if (value.empty()) break;
        held.push_back(std::move(value));
    }
    return held;
}

void BookmarkList::load() {
    // The stored rows are appended to whatever the control already holds. base_ becomes the stored
    // rows alone.
    base_ = storedRows();
    for (const std::string& value : base_) rows().AddItem(value);
}

void BookmarkList::show(const std::vector<std::string>& shown) {
    const std::vector<std::string> before = all();
    // Equal rows mean no redraw and an untouched selection.
    if (shown == before) return;
    const int selected = rows().ListIndex();
    // The selected row's text is remembered so it can be selected again at its first position
    // among the new rows.
    const std::string selectedRow = selected >= 0 ? before[selected] : std::string();
    rows().Clear();
    for (const std::string& value : shown) rows().AddItem(value);
    if (selected < 0) return;
    const auto at = std::find(shown.begin(), shown.end(), selectedRow);
    if (at != shown.end()) (void)rows().setListIndex(static_cast<int>(at - shown.begin()));
}

// The order matters. The store is reloaded first so the merge sees writes made from outside. The
// merged rows are shown, then every slot is written from row(i), whose empty result past the last
// row clears old slots. Only a successful commit moves base_, writes left-over rows to a file and
// deletes folded copies; after a failed commit the copies stay for a later save.
BookmarkList::Saved BookmarkList::save() {
    // The store as it is now (or as last read whole, when it is not whole this moment).
    (void)platform::ReloadSettings(store_layout::Application, store_layout::Section);
    const std::vector<std::string> list = all();
    const SplitRows merged = savedRows(base_, storedRows(), list);
    show(merged.kept);
    for (int i = 0; i < store_layout::Slots; ++i) store(std::to_string(i).c_str(), row(i));
    Saved saved;
    saved.written = platform::CommitSettings(store_layout::Application);
    if (!saved.written) return saved;
    base_ = merged.kept;
    const os::Path storeFile = platform::SettingsFile(store_layout::Application);
    if (!merged.leftOver.empty()) {
        saved.leftOverFile = writeLeftOver(storeFile, merged.leftOver);
        // leftOver is set only when writeLeftOver returned a file name, so with an empty name tell
        // stays silent.
        if (!saved.leftOverFile.empty()) saved.leftOver = static_cast<int>(merged.leftOver.size());
    }
    for (const std::string& copy : foldedCopies_) (void)os::remove(os::Path::fromText(copy));
    foldedCopies_.clear();
    return saved;
}

void BookmarkList::tell(const Saved& saved) {
    // Silent unless rows went to a left-over file.
    if (saved.leftOver == 0) return;
    platform::MsgBox(std::to_string(saved.leftOver) + (saved.leftOver == 1 ? " row" : " rows") +
                     " did not fit in the list of sixty, so they were written to " +
                     saved.leftOverFile + ". When there is room, brevant --import " +
                     saved.leftOverFile + " brings them back.");
}

void BookmarkList::follow() {
    using Reload = platform::SettingsStore::Reload;
    // A list still equal to base_ has no unsaved edits and simply takes the store's rows;
    // otherwise the merge result is shown and stays unsaved. Either way base_ becomes the store's
    // rows, and the stored appearance is applied again.
    if (platform::ReloadSettings(store_layout::Application, store_layout::Section) ==
        Reload::Changed) {
        const std::vector<std::string> there = storedRows();
        const std::vector<std::string> list = all();
        show(list == base_ ? there : mergeRows(base_, there, list));
        base_ = there;
        if (onAppearance) onAppearance(storedAppearance());
    }
    // Conflict copies are folded on every call, whether or not the store changed.
    foldConflictCopies();
}

void BookmarkList::foldConflictCopies() {
    const os::Path storeFile = platform::SettingsFile(store_layout::Application);
    for (const os::Path& copy : platform::store_file::conflictCopies(storeFile)) {
        const std::string name = copy.text();
        // A copy already folded since the last save is skipped; save clears foldedCopies_, so it
        // may be folded again after that.
        if (foldedCopies_.count(name) != 0) continue;
        const std::optional<std::vector<std::string>> copied = rowsOfCopy(copy);
        if (!copied) continue;  // not whole yet: its next change brings it again
        std::vector<std::string> taken;
        // The rows are read once per copy. taken drops rows the list holds and repeats within this
        // copy.
        const std::vector<std::string> list = all();
        for (const std::string& value : *copied) {
            if (std::find(list.begin(), list.end(), value) != list.end()) continue;
            if (std::find(taken.begin(), taken.end(), value) != taken.end()) continue;
            taken.push_back(value);
        }
        for (const std::string& value : taken) rows().AddItem(value);
        foldedCopies_.insert(name);
        // toldCopies_ is only ever added to, so each copy's name is reported at most once per
        // object, even if it is folded again.
        if (taken.empty() || !toldCopies_.insert(name).second) continue;
        platform::MsgBox("Brevant took " + std::to_string(taken.size()) +
                         (taken.size() == 1 ? " row" : " rows") + " from " + name +
                         ", a conflict copy of its list that a sync tool left beside it:\n" +
                         listed(taken) +
                         "\n\nSave List writes them to the list file and then removes the copy.");
    }
}

Appearance BookmarkList::storedAppearance() {
    Appearance look;
    const std::string colour = stored(store_layout::BackColourRead);
    // An empty colour becomes white (0x00FFFFFF). A colour or size that does not parse leaves its
    // field empty, so applying the result keeps the current value.
    if (colour.empty()) {
        look.backColour = 0x00FFFFFF;
    } else if (auto value = platform::CLng(colour)) {
        look.backColour = value.value();
    }
    const std::string size = stored(store_layout::FontSize);
    if (!size.empty()) {
        if (auto value = platform::CSng(size)) look.fontSize = value.value();
    }
    return look;
}

void BookmarkList::chooseBackColour(const std::string& value) {
    // Only the chosen field is set, so onAppearance changes just that. The text is stored even
    // when it does not parse as a number.
    if (auto colour = platform::CLng(value); colour && onAppearance)
        onAppearance({.backColour = colour.value(), .fontSize = std::nullopt});
    store(store_layout::BackColourWritten, value);
}

void BookmarkList::chooseFontSize(const std::string& value) {
    if (auto size = platform::CSng(value); size && onAppearance)
        onAppearance({.backColour = std::nullopt, .fontSize = size.value()});
    store(store_layout::FontSize, value);
}

}  // namespace bookmarks
