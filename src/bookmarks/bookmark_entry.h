// A bookmark entry is one row of the list, in compact form: a leading "|"
// stands for "http://www.", a leading "/" for "http://".
#pragma once

#include <cstddef>
#include <string>

namespace bookmarks {

// The longest row the list holds, in bytes, however it comes in (a drop, a paste,
// --add, an import): what --add hands over at most.
inline constexpr std::size_t LongestEntry = 1024 * 1024;

// The full address an entry stands for. Only the first character decides.
std::string expandEntry(const std::string& entry);

// A dropped or pasted text in compact form: line breaks removed, the scheme
// prefix shortened to its marker, blanks trimmed. May be empty.
std::string compactEntry(const std::string& text);

}  // namespace bookmarks
