#include "bookmarks/list_merge.h"

#include <algorithm>
#include <unordered_map>

namespace bookmarks {

namespace {

using Counts = std::unordered_map<std::string, std::size_t>;

Counts countsOf(const std::vector<std::string>& rows) {
    Counts counts;
    for (const std::string& row : rows) ++counts[row];
    return counts;
}

std::size_t countIn(const Counts& counts, const std::string& row) {
    const auto it = counts.find(row);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

std::vector<std::string> mergeRows(const std::vector<std::string>& base,
                                   const std::vector<std::string>& store,
                                   const std::vector<std::string>& list) {
    const Counts inBase = countsOf(base), inStore = countsOf(store), inList = countsOf(list);
    // How many of each text the result holds; counted down as they are placed.
    Counts wanted;
    const auto decide = [&](const std::string& row) {
        if (wanted.count(row) != 0) return;
        const std::size_t b = countIn(inBase, row), s = countIn(inStore, row),
                          l = countIn(inList, row);
        wanted[row] = l == b ? s : s == b ? l : std::max(s, l);
    };
    std::vector<std::string> merged;
    merged.reserve(store.size() + list.size());
    for (const std::vector<std::string>* side : {&store, &list}) {
        for (const std::string& row : *side) {
            decide(row);
            std::size_t& left = wanted[row];
            if (left == 0) continue;
            merged.push_back(row);
            --left;
        }
    }
    return merged;
}

SplitRows splitAt(std::vector<std::string> rows, std::size_t capacity) {
    SplitRows split;
    if (rows.size() > capacity) {
        split.leftOver.assign(rows.begin() + static_cast<std::ptrdiff_t>(capacity), rows.end());
        rows.resize(capacity);
    }
    split.kept = std::move(rows);
    return split;
}

}  // namespace bookmarks
