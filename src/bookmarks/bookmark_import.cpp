#include "bookmarks/bookmark_import.h"

#include <unordered_set>

#include "bookmarks/bookmark_entry.h"

namespace bookmarks {

ImportPlan planImport(const std::vector<std::string>& existingRows, int capacity,
                      const ImportedAddresses& imported) {
    ImportPlan plan;
    plan.notOpenable = imported.notOpenable;
    std::unordered_set<std::string> inList(existingRows.begin(), existingRows.end());
    std::unordered_set<std::string> leftOut;
    int count = static_cast<int>(existingRows.size());
    for (const std::string& address : imported.addresses) {
        std::string row = compactEntry(address);
        if (row.empty()) {
            ++plan.notOpenable;
        } else if (inList.contains(row)) {
            ++plan.alreadyInList;
        } else if (count >= capacity) {
            if (leftOut.insert(std::move(row)).second) ++plan.didNotFit;
        } else {
            inList.insert(row);
            plan.rows.push_back(std::move(row));
            ++count;
        }
    }
    plan.added = static_cast<int>(plan.rows.size());
    return plan;
}

std::string importSummary(const ImportPlan& plan, int capacity) {
    if (plan.added == 0 && plan.alreadyInList == 0 && plan.didNotFit == 0 && plan.notOpenable == 0)
        return "No address added: the file holds no address.";
    const auto number = [](int n) { return std::to_string(n); };
    std::string line;
    if (plan.added == 0)
        line = "No address added";
    else if (plan.added == 1)
        line = "Added 1 address";
    else
        line = "Added " + number(plan.added) + " addresses";
    if (plan.alreadyInList > 0)
        line += "; " + number(plan.alreadyInList) + (plan.alreadyInList == 1 ? " was" : " were") +
                " already in the list";
    if (plan.didNotFit > 0)
        line += "; " + number(plan.didNotFit) + " did not fit (the list holds " + number(capacity) +
                ")";
    if (plan.notOpenable > 0)
        line += "; " + number(plan.notOpenable) +
                (plan.notOpenable == 1 ? " skipped (not a web address)"
                                       : " skipped (not web addresses)");
    if (plan.added == 0) return line + ".";
    return line + (plan.added == 1 ? ". Save List keeps it." : ". Save List keeps them.");
}

}  // namespace bookmarks
