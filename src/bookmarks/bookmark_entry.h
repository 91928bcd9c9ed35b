// A bookmark entry is one row of the list, in compact form: a leading "|"
// stands for "http://www.", a leading "/" for "http://".
#pragma once

#include <string>

namespace bookmarks {

// The full address an entry stands for. Only the first character decides.
std::string expandEntry(const std::string& entry);

// A dropped or pasted text in compact form: line breaks removed, the scheme
// prefix shortened to its marker, blanks trimmed. May be empty.
std::string compactEntry(const std::string& text);

}  // namespace bookmarks
