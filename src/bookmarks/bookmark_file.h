// Bookmark files in and out: a browser's bookmark file (the Netscape format that
// Firefox, Chromium, Chrome, Edge and Safari export and import) or a plain list of
// addresses read into addresses, and the list written as a bookmark file that every
// browser imports. Bytes in, bytes out: reading and writing the file is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bookmarks {

// The largest file an import reads.
inline constexpr std::size_t MaxBookmarkFileBytes = 64u * 1024u * 1024u;

enum class BookmarkFileKind {
    Netscape,   // a bookmark file: its links, in the file's order, folders flattened
    PlainText,  // one address a line (also an empty file)
    NotText,    // a NUL byte: a picture, an archive, UTF-16 without its mark
};

struct ImportedAddresses {
    BookmarkFileKind kind = BookmarkFileKind::PlainText;
    // The addresses (platform/launch/launch_rule.h: what a launch opens as an address),
    // as the desktop is handed them ("www." completed), in UTF-8, in the file's order,
    // trimmed; duplicates are kept (the list decides).
    std::vector<std::string> addresses;
    // Links and lines skipped as no address: a path or words, a browser's own page or
    // code (javascript:, place:, data:, about:, chrome: ...), a link without an address.
    int notOpenable = 0;
    // Addresses skipped for being longer than a row may be (LongestEntry).
    int tooLong = 0;
};

// Tells a bookmark file from a list of addresses and reads either. A bookmark file
// begins with a tag (after a byte-order mark and blanks); its links are <A HREF>
// in any case of letters, with the attribute quoted or not, entities decoded, in a
// file of LF or CR LF lines, UTF-8 or (by its META charset) Latin-1/windows-1252. A
// link cut short by the end of the file counts when its address was complete. In a
// list, blank lines and the blanks around an address are ignored. Text that is not
// valid UTF-8 is read as windows-1252; UTF-16 with a byte-order mark is read too.
ImportedAddresses readBookmarkFile(std::string_view bytes);

// Keeps one address read from a file (trimmed, in UTF-8) as the address it opens, or
// counts it: not an address by the one rule of launching, importing and exporting, or
// longer than a row may be.
void takeAddress(std::string_view text, ImportedAddresses& result);

// The address an export writes for a row: the address a double-click on it hands the
// desktop, in the form a browser holds it (launch_rule::browserForm), in UTF-8; nothing
// for a row that the desktop would not open as an address (a path, words, a program).
std::optional<std::string> exportedAddress(const std::string& row);

// The list as a bookmark file that Chromium's line reader and Firefox's importer both
// take whole: upper-case tags, double-quoted attributes, one link a line, each row
// written as its exported address, also as the link's text, & < > " escaped; rows
// without one are left out, or kept as a line of text (keepOtherRows: a file that must
// lose no row, which browsers then show but do not import). addDate: seconds since
// 1970, as browsers write ADD_DATE. LF line ends.
std::string writeBookmarkFile(const std::vector<std::string>& rows, std::int64_t addDate,
                              bool keepOtherRows = false);

}  // namespace bookmarks
