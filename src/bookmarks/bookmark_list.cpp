#include "bookmarks/bookmark_list.h"

#include <cstdio>
#include <cstdlib>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/store_layout.h"
#include "platform/forms/conversions.h"
#include "platform/forms/services.h"

namespace bookmarks {

namespace {

std::string stored(const char* key) {
    return platform::GetSetting(store_layout::Application, store_layout::Section, key);
}

void store(const char* key, const std::string& value) {
    platform::SaveSetting(store_layout::Application, store_layout::Section, key, value);
}

}  // namespace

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

platform::Taken BookmarkList::place(const std::string& text) {
    if (text.empty()) return platform::Taken::NoText;
    if (count() >= Capacity) return platform::Taken::ListFull;
    const std::string entry = compactEntry(text);
    // A text of line breaks and blanks alone becomes empty: an empty row would end
    // the stored list at the next start, so it is dropped as an empty text is.
    if (entry.empty()) return platform::Taken::NoText;
    if (entry.size() > LongestEntry) return platform::Taken::TooLong;
    rows().AddItem(entry);
    return platform::Taken::Added;
}

void BookmarkList::tell(platform::Taken taken) {
    if (taken == platform::Taken::ListFull) platform::MsgBox(CapacityMessage);
    if (taken == platform::Taken::TooLong) platform::MsgBox(TooLongMessage);
}

platform::Taken BookmarkList::add(const std::string& text) {
    const platform::Taken taken = place(text);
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

void BookmarkList::load() {
    for (int i = 0; i < store_layout::Slots; ++i) {
        const std::string value = stored(std::to_string(i).c_str());
        if (value.empty()) return;
        rows().AddItem(value);
    }
}

void BookmarkList::save() {
    for (int i = 0; i < store_layout::Slots; ++i) store(std::to_string(i).c_str(), row(i));
}

Appearance BookmarkList::storedAppearance() {
    Appearance look;
    const std::string colour = stored(store_layout::BackColourRead);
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
