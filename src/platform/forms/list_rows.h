// What a list shows of the rows it holds, for every backend to draw.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// A row as the list shows it, on one line: a line break (a store written by hand can
// hold one) is shown as "↵". A row too long to see whole in any window (over 2000
// bytes) is shown by its beginning and "…", so that laying it out never stalls the window.
std::string shownRow(const std::string& row);

// Rows are only ever appended, removed or cleared. A native list that shows `before`
// (as the list held them) keeps this many from the top; the rest goes, and the rows
// of `now` from there are added.
std::size_t rowsKept(const std::vector<std::string>& before, const std::vector<std::string>& now);

}  // namespace platform
