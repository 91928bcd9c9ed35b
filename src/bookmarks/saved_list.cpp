#include "bookmarks/saved_list.h"

#include <algorithm>
#include <ctime>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_list.h"
#include "bookmarks/store_layout.h"
#include "platform/store/file_system.h"
#include "platform/store/store_file.h"

namespace bookmarks {
namespace {

namespace os = platform::file_system;

// A name beside the store for rows that did not fit: Brevant-left-over-DATE.html, or
// with -2, -3 ... when that is taken.
os::Path leftOverPath(const os::Path& store) {
    const std::time_t now = std::time(nullptr);
    char date[16] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(date, sizeof date, "%Y-%m-%d", local);
    const std::string stem = std::string(store_layout::Application) + "-left-over-" + date;
    for (int n = 1;; ++n) {
        const os::Path path =
            store.parent() /
            os::Path::fromText(stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".html");
        if (os::lookAt(path).kind == os::Kind::Missing) return path;
    }
}

}  // namespace

Taken placeRow(std::vector<std::string>& rows, const std::string& text) {
    if (text.empty()) return Taken::NoText;
    if (rows.size() >= std::size_t(Capacity)) return Taken::ListFull;
    std::string entry = compactEntry(text);
    // A text of line breaks and blanks alone becomes empty: an empty row would end
    // the stored list at the next start, so it is dropped as an empty text is.
    if (entry.empty()) return Taken::NoText;
    if (entry.size() > LongestEntry) return Taken::TooLong;
    rows.push_back(std::move(entry));
    return Taken::Added;
}

std::vector<std::string> storedRows(platform::SettingsStore& store) {
    std::vector<std::string> held;
    for (int i = 0; i < store_layout::Slots; ++i) {
        std::string value = store.read(store_layout::Section, std::to_string(i));
        if (value.empty()) break;
        held.push_back(std::move(value));
    }
    return held;
}

SplitRows savedRows(const std::vector<std::string>& base, const std::vector<std::string>& stored,
                    const std::vector<std::string>& list) {
    const std::size_t room =
        std::max<std::size_t>(Capacity, std::min<std::size_t>(list.size(), store_layout::Slots));
    return splitAt(mergeRows(base, stored, list), room);
}

std::string writeLeftOver(const os::Path& storeFile, const std::vector<std::string>& rows) {
    const os::Path file = leftOverPath(storeFile);
    const std::string html = writeBookmarkFile(rows, std::time(nullptr), /*keepOtherRows=*/true);
    return platform::store_file::replace(file, html).ok() ? file.text() : std::string();
}

Saved changeSavedList(const os::Path& storeFile,
                      const std::function<void(std::vector<std::string>& rows)>& change) {
    platform::SettingsStore store(storeFile);
    const std::vector<std::string> base = storedRows(store);
    if (const std::optional<platform::Error> problem = store.takeReadProblem())
        return {false, "the list cannot be read: " + problem->description, 0, {}};
    std::vector<std::string> list = base;
    change(list);
    // The store as it is now: a sync tool may have replaced it meanwhile.
    (void)store.reload(store_layout::Section);
    const SplitRows merged = savedRows(base, storedRows(store), list);
    for (int i = 0; i < store_layout::Slots; ++i)
        store.write(store_layout::Section, std::to_string(i),
                    std::size_t(i) < merged.kept.size() ? merged.kept[std::size_t(i)] : "");
    Saved saved;
    if (const platform::Status committed = store.commit(); !committed.ok()) {
        saved.problem = "the list cannot be written: " + committed.error().description;
        return saved;
    }
    saved.written = true;
    if (!merged.leftOver.empty()) {
        saved.leftOverFile = writeLeftOver(storeFile, merged.leftOver);
        if (!saved.leftOverFile.empty()) saved.leftOver = int(merged.leftOver.size());
    }
    return saved;
}

}  // namespace bookmarks
