/*
 * Reads Firefox's bookmark tree from places.sqlite with SQLite and flattens it into the link and
 * folder lists of BrowserBookmarks. readFirefoxPlaces opens either the file itself, read-only and
 * immutable, or a PrivateCopy of the file and its log in a temporary folder when a non-empty
 * write-ahead log lies beside it. It checks that both Firefox tables exist, then loads every
 * moz_bookmarks row, joined to its moz_places address, into maps by id, by parent and by guid. It
 * then walks the four roots depth first with an explicit stack. Each step that fails ends with a
 * problem clause built from SQLite's own message.
 */
#include "bookmarks/firefox_places.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace bookmarks {

// The build without SQLite defines this as false instead.
const bool CanReadFirefoxPlaces = true;

namespace {

// These deleters close the database and finalize statements on every early return.
struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinishStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinishStatement>;

// A file: URI of the path for SQLite, every byte but the plain ones percent-encoded.
std::string fileUri(const std::string& path) {
    // For example, a space (byte 0x20) becomes %20, from its high nibble 2 and low nibble 0. '?',
    // '#' and '%' are encoded too, so SQLite never reads part of the path as a query.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // A relative path gets "./" in front, so it stays a relative path inside the URI.
    if (!path.starts_with('/')) uri += "./";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    // The length comes from sqlite3_column_bytes, called after the text, so bytes after an
    // embedded NUL are kept. A NULL column, such as a folder's url through the LEFT JOIN, gives
    // empty text.
    const auto* text = sqlite3_column_text(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                         std::size_t(sqlite3_column_bytes(statement, column)))
                           : std::string();
}

struct Row {
    int type = 0;  // 1 a link, 2 a folder, 3 a separator
    std::string title;
    std::string url;
};

// Puts SQLite's message for the last failure on this handle in parentheses.
std::string damaged(sqlite3* db) {
    return std::string("it cannot be read as Firefox's places.sqlite (") + sqlite3_errmsg(db) + ")";
}

// Reads up to size bytes; a missing or short file gives fewer, possibly none, so two missing logs
// compare as equal.
std::string headOf(const std::filesystem::path& file, std::size_t size) {
    std::ifstream in(file, std::ios::binary);
    std::string head(size, '\0');
    in.read(head.data(), std::streamsize(size));
    head.resize(std::size_t(in.gcount()));
    return head;
}

// A copy of a database and its write-ahead log in a private folder of its own, taken
// away with it: what a running Firefox has written only to its log is read from the
// copy, and the original files are only read. A log restarted during the copy (its
// header changed: a checkpoint then a new write) makes the copy be taken again.
class PrivateCopy {
public:
    explicit PrivateCopy(const std::filesystem::path& database) {
        namespace fs = std::filesystem;
        // mkdtemp replaces the X's in place and creates the folder; if it fails, folder_ and file_
        // both stay empty.
        std::string pattern = (fs::temp_directory_path() / "brevant-places-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        const fs::path log = database.string() + "-wal";
        // Makes at most three tries. Each try reads the log's first 32 bytes before copying and
        // compares them with the copied log's, and accepts the copy only when they match. After
        // three mismatches file_ stays empty.
        for (int attempt = 0; attempt < 3 && file_.empty(); ++attempt) {
            const std::string logHead = headOf(log, 32);
            std::error_code error;
            fs::copy_file(database, folder_ / "places.sqlite", fs::copy_options::overwrite_existing,
                          error);
            if (!error)
                fs::copy_file(log, folder_ / "places.sqlite-wal",
                              fs::copy_options::overwrite_existing, error);
            // A copy error leaves file_ empty while folder_ is set, so the destructor still
            // removes whatever was copied.
            if (error) return;
            if (headOf(folder_ / "places.sqlite-wal", 32) == logHead)
                file_ = folder_ / "places.sqlite";
        }
    }
    // Removes the whole folder, along with any files SQLite created beside the copy; errors are
    // ignored.
    ~PrivateCopy() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    // The class cannot be copied, since two owners would remove the same folder.
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    // The copy to open, or empty when none could be made.
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

// A missing or empty log counts as none, so the database file is opened directly.
bool hasLog(const std::filesystem::path& database) {
    std::error_code error;
    const auto size = std::filesystem::file_size(database.string() + "-wal", error);
    return !error && size > 0;
}

}  // namespace

bool looksLikeSqlite(std::string_view firstBytes) {
    // The 16-byte header includes its trailing NUL, which is why the length is given explicitly.
    return firstBytes.starts_with(std::string_view("SQLite format 3\0", 16));
}

BrowserBookmarks readFirefoxPlaces(const platform::file_system::Path& file) {
    BrowserBookmarks out;
    // Without a log, the file itself, as immutable: no lock taken, nothing written beside
    // it. With one (Firefox running, or ended without a checkpoint): a private copy of both.
    std::optional<PrivateCopy> copy;
    std::string uri = fileUri(file.native());
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    if (hasLog(file.native())) {
        copy.emplace(file.native());
        if (copy->file().empty()) {
            out.problem = "its write-ahead log (places.sqlite-wal) could not be copied to read it";
            return out;
        }
        uri = fileUri(copy->file().string());
        // The copy is opened read-write so SQLite can apply the copied log and create its own
        // files beside it; only the private copy is touched.
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI;
    } else {
        // immutable=1 tells SQLite the file cannot change, so SQLite takes no locks.
        uri += "?immutable=1";
    }
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(uri.c_str(), &opened, flags, nullptr);
    // The handle is owned at once, because sqlite3_open_v2 can return a handle even when it fails,
    // and that handle must be closed either way.
    const Database db(opened);
    if (status != SQLITE_OK) {
        out.problem = damaged(db.get());
        return out;
    }
    // Another SQLite database has no bookmarks.
    {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(db.get(),
                               "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                               "name IN ('moz_bookmarks', 'moz_places')",
                               -1, &prepared, nullptr) != SQLITE_OK) {
            out.problem = damaged(db.get());
            return out;
        }
        const Statement tables(prepared);
        const int step = sqlite3_step(tables.get());
        if (step != SQLITE_ROW) {
            out.problem = damaged(db.get());
            return out;
        }
        // The count must be exactly two, so both Firefox tables must exist.
        if (sqlite3_column_int(tables.get(), 0) != 2) {
            out.problem =
                "it is an SQLite database, but not Firefox's places.sqlite (it has no "
                "moz_bookmarks and moz_places)";
            return out;
        }
    }
    sqlite3_stmt* prepared = nullptr;
    // Ordering by parent, then position, makes each parent's child list below come out in the
    // browser's order; id breaks ties.
    if (sqlite3_prepare_v2(db.get(),
                           "SELECT b.id, b.parent, b.type, b.title, b.guid, p.url "
                           "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk "
                           "ORDER BY b.parent, b.position, b.id",
                           -1, &prepared, nullptr) != SQLITE_OK) {
        out.problem = damaged(db.get());
        return out;
    }
    const Statement rows(prepared);
    std::unordered_map<sqlite3_int64, Row> byId;
    std::unordered_map<sqlite3_int64, std::vector<sqlite3_int64>> children;
    std::unordered_map<std::string, sqlite3_int64> byGuid;
    int step;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(rows.get(), 0);
        // Children are appended in query order, so each list is already sorted by position.
        children[sqlite3_column_int64(rows.get(), 1)].push_back(id);
        byId[id] = {sqlite3_column_int(rows.get(), 2), columnText(rows.get(), 3),
                    columnText(rows.get(), 5)};
        // emplace keeps the first id when a guid repeats.
        byGuid.emplace(columnText(rows.get(), 4), id);
    }
    if (step != SQLITE_DONE) {
        out.problem = damaged(db.get());
        return out;
    }

    // Each root depth first; a folder met twice (a database that loops) is walked once.
    constexpr std::array<std::pair<const char*, const char*>, 4> Roots{
        {{"toolbar_____", "Toolbar"},
         {"menu________", "Menu"},
         {"unfiled_____", "Other"},
         {"mobile______", "Mobile"}}};
    std::unordered_set<sqlite3_int64> walked;
    for (const auto& [guid, name] : Roots) {
        const auto root = byGuid.find(guid);
        // A missing root is skipped, and so is a root already walked from an earlier root.
        if (root == byGuid.end() || !walked.insert(root->second).second) continue;
        struct Level {
            const std::vector<sqlite3_int64>* children;
            std::size_t next;
            FolderPath path;
        };
        // This shared empty list serves ids that have no children, so childrenOf always returns a
        // valid pointer.
        static const std::vector<sqlite3_int64> none;
        const auto childrenOf = [&](sqlite3_int64 id) {
            const auto found = children.find(id);
            return found != children.end() ? &found->second : &none;
        };
        out.folders.push_back(FolderPath{name});
        // Each Level is a folder being walked: its children, the index of its next child, and its
        // path.
        std::vector<Level> stack{{childrenOf(root->second), 0, FolderPath{name}}};
        while (!stack.empty()) {
            Level& level = stack.back();
            // When a folder is exhausted, control returns to its parent's level, which resumes at
            // its own next child.
            if (level.next >= level.children->size()) {
                stack.pop_back();
                continue;
            }
            const sqlite3_int64 id = (*level.children)[level.next++];
            // Separators, types other than 1 and 2, and folders already walked add nothing.
            const Row& row = byId[id];
            if (row.type == 1) {
                out.links.push_back({level.path, row.url});
            } else if (row.type == 2 && walked.insert(id).second) {
                // For example, a folder "Work" inside the toolbar gets the path {Toolbar, Work}.
                // That path is recorded in folders before its contents, which gives the
                // depth-first order.
                FolderPath inner = level.path;
                inner.push_back(row.title);
                out.folders.push_back(inner);
                // Pushing the inner folder makes it be walked completely before the rest of this
                // level; the reference to level is not used after this.
                stack.push_back({childrenOf(id), 0, std::move(inner)});
            }
        }
    }
    return out;
}

}  // namespace bookmarks
