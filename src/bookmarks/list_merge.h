// Three lists of one store brought together: the rows last read from or written
// to the store (the base), the rows the store holds now, and the rows of this
// list. What either side added since the base is kept, what one side removed and
// the other left alone goes, and a row both sides added appears once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bookmarks {

// Counted per text, so that rows held twice on purpose stay twice: a text keeps
// the store's count when this list did not change it, this list's count when the
// store did not change it, and the larger of the two when both changed it. Order:
// the store's rows in the store's order, then this list's new rows in its order.
std::vector<std::string> mergeRows(const std::vector<std::string>& base,
                                   const std::vector<std::string>& store,
                                   const std::vector<std::string>& list);

// Rows split at a capacity: those that fit, and those that do not, in order.
struct SplitRows {
    std::vector<std::string> kept;
    std::vector<std::string> leftOver;
};
SplitRows splitAt(std::vector<std::string> rows, std::size_t capacity);

}  // namespace bookmarks
