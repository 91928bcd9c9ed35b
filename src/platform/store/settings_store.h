// Per-user settings kept in an INI file that Qt's QSettings (IniFormat) reads and writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/ini_document.h"
#include "platform/store/path.h"
#include "platform/types.h"

namespace platform {

// One settings file: sections of key=value lines. Section and key names compare without regard
// to ASCII case. Values are byte strings (normally UTF-8) and round-trip exactly.
//
// Reading Qt's format: an unquoted value with commas is a Qt string list; it reads back as its
// parts joined by ", ". "@@x" reads as "@x" and "@Invalid()" as ""; other "@Type(...)" values
// read as their text. Bytes that are not valid UTF-8 are kept as they are.
class SettingsStore {
public:
    // The store of one application: $XDG_CONFIG_HOME/<app>/<app>.conf, or
    // ~/.config/<app>/<app>.conf when XDG_CONFIG_HOME is unset, empty or not absolute.
    static file_system::Path defaultPath(std::string_view application);

    explicit SettingsStore(file_system::Path file);

    const file_system::Path& path() const;

    // Text of key in section; "" when missing. The file is read on first use and then kept in
    // memory; commit() reads it again to merge. A file that cannot be read (anything but a
    // regular file, far too large, a read error) reads as empty, and the problem is kept.
    std::string read(std::string_view section, std::string_view key);

    // Creates or replaces the value in memory (no I/O). The entry takes the spelling of the
    // key as written here; a key keeps one entry whatever its case. Nothing is ever deleted.
    void write(std::string_view section, std::string_view key, std::string_view value);

    bool hasPendingWrites() const;

    // Why the file could not be read when it was first read; given once, then nothing.
    std::optional<Error> takeReadProblem();

    // Merges the pending writes into the file as it is now and replaces the file atomically
    // (store_file::replace). Every line the writes do not concern stays byte for byte where
    // it stood. No-op when nothing is pending, and when the file already holds that text. On failure (err::DeviceIOError, with a
    // description in plain words) the old file is left as it was and the pending writes are
    // dropped: nothing of them is written later. A file that could not be read at first is
    // never replaced: its settings were never seen, and a save would lose them.
    Status commit();

    // What reading the file again after a change from outside found.
    enum class Reload {
        Unchanged,  // the text last read or written here: nothing changed
        Changed,    // another settings file: what is in memory is now that file
        NotReady,   // missing, unreadable, or not whole (below): what is in memory stays
    };
    // Reads the file again. A file that is not yet whole (half-written, or garbage for a
    // moment) is one without a header of section, or whose last line has no line break:
    // every writer of this file ends it with one, and a sync tool renames a finished file
    // into place. Pending writes stay on top of what is read.
    Reload reload(std::string_view section);

    // Removes what an interrupted commit of this file left behind.
    void removeLeftovers();

private:
    struct PendingWrite {
        std::string section;
        std::string key;
        std::string value;
    };

    void ensureLoaded();

    file_system::Path file_;
    bool loaded_ = false;
    bool firstReadDone_ = false;
    std::optional<Error> readProblem_;  // the first read failed: never replace the file
    bool readProblemTaken_ = false;
    ini::Document document_;
    std::string lastText_;  // the file as last read or written here
    // Writes since the last commit, one per key, in first-written order.
    std::vector<PendingWrite> pending_;
    std::unordered_map<std::string, std::size_t> pendingIndex_;
};

}  // namespace platform
