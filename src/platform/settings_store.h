// Per-user settings kept in an INI file that Qt's QSettings (IniFormat) reads and writes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    static std::filesystem::path defaultPath(std::string_view application);

    explicit SettingsStore(std::filesystem::path file);

    const std::filesystem::path& path() const;

    // Text of key in section; "" when missing. The file is read on first use and then kept in
    // memory; commit() reads it again to merge.
    std::string read(std::string_view section, std::string_view key);

    // Creates or replaces the value in memory (no I/O). The entry takes the spelling of the
    // key as written here; a key keeps one entry whatever its case. Nothing is ever deleted.
    void write(std::string_view section, std::string_view key, std::string_view value);

    bool hasPendingWrites() const;

    // Merges the pending writes into the file as it is now and replaces the file atomically
    // (temporary file, fsync, rename, fsync of the folder). Missing folders are created with
    // mode 0700. No-op when nothing is pending. On failure (err::DeviceIOError) the writes stay
    // pending and the old file is left as it was.
    Status commit();

private:
    struct Entry {
        bool isComment = false;  // a ';' line, kept as raw text only
        std::string key;         // decoded name, spelled as last written or read
        std::string value;       // decoded value
        std::string raw;         // the line as read; empty when it must be generated
    };

    struct Section {
        std::string name;    // decoded name; "" is Qt's root group ([General])
        std::string header;  // the header line; empty for root keys before any header
        std::vector<Entry> entries;
        std::unordered_map<std::string, std::size_t> index;  // folded key -> entry
    };

    struct Document {
        std::vector<Section> sections;
        std::unordered_map<std::string, std::size_t> index;  // folded name -> section

        static Document parse(std::string_view data);
        std::string serialize() const;
        const Entry* find(std::string_view section, std::string_view key) const;
        void set(std::string_view section, std::string_view key, std::string_view value);
        Section& sectionFor(std::string_view name);
    };

    struct PendingWrite {
        std::string section;
        std::string key;
        std::string value;
    };

    void ensureLoaded();

    std::filesystem::path file_;
    bool loaded_ = false;
    Document document_;
    // Writes since the last successful commit, one per key, in first-written order.
    std::vector<PendingWrite> pending_;
    std::unordered_map<std::string, std::size_t> pendingIndex_;
};

}  // namespace platform
