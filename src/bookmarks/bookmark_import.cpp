/*
 * Turns addresses read from a file into the rows an import appends, and counts why each other
 * address was skipped; importSummary then turns those counts into one line for the user.
 * planImport keys every row by what it opens, in browser form, so two spellings of one address
 * count as one. It compares each address with the existing rows and with earlier addresses in the
 * same file. importSummary only reads the plan, and it quotes whatever capacity it is given.
 */
#include "bookmarks/bookmark_import.h"

#include <unordered_set>

#include "bookmarks/bookmark_entry.h"
#include "platform/launch/launch_rule.h"

namespace bookmarks {

namespace {

// What a row opens, as a browser holds it; the row itself when it opens no address.
std::string opens(const std::string& row) {
    // The row is expanded from its compact form before it is judged, so the key comes from the
    // full text.
    const std::optional<std::string> address =
        platform::launch_rule::openedAddress(expandEntry(row));
    return address ? platform::launch_rule::browserForm(*address) : row;
}

}  // namespace

ImportPlan planImport(const std::vector<std::string>& existingRows, int capacity,
                      const ImportedAddresses& imported) {
    ImportPlan plan;
    plan.notOpenable = imported.notOpenable;
    plan.tooLong = imported.tooLong;
    std::unordered_set<std::string> inList;
    // A row that opens no address is keyed by its own text, so it can still match an identical
    // imported row.
    for (const std::string& row : existingRows) inList.insert(opens(row));
    std::unordered_set<std::string> inFile;
    std::unordered_set<std::string> leftOut;
    // The count starts at the existing rows, so capacity limits the list's total and not only the
    // new rows.
    int count = static_cast<int>(existingRows.size());
    for (const std::string& address : imported.addresses) {
        // Length is checked on the compact row, not on the address. An empty compact row counts as
        // not openable.
        std::string row = compactEntry(address);
        std::string key = opens(row);
        if (row.empty()) {
            ++plan.notOpenable;
        } else if (row.size() > LongestEntry) {
            ++plan.tooLong;
        } else if (inList.contains(key)) {
            ++plan.alreadyInList;
        } else if (!inFile.insert(key).second) {
            // Example with capacity 60, 58 rows, and a file a, b, a, c, c: a and b are added, the
            // second a is a repeat, and the first c does not fit. The second c is skipped silently
            // because c is already in leftOut, so it counts only under didNotFit.
            if (!leftOut.contains(key)) ++plan.repeated;
        } else if (count >= capacity) {
            leftOut.insert(std::move(key));
            ++plan.didNotFit;
        } else {
            plan.rows.push_back(std::move(row));
            ++count;
        }
    }
    plan.added = static_cast<int>(plan.rows.size());
    return plan;
}

std::string importSummary(const ImportPlan& plan, int capacity, bool intoSavedList) {
    // With every count at zero the file held nothing to report.
    if (plan.added == 0 && plan.alreadyInList == 0 && plan.repeated == 0 && plan.didNotFit == 0 &&
        plan.notOpenable == 0 && plan.tooLong == 0)
        return "No address added: the file holds no address.";
    const auto number = [](int n) { return std::to_string(n); };
    std::string line;
    if (plan.added == 0)
        line = "No address added";
    else if (plan.added == 1)
        line = "Added 1 address";
    else
        line = "Added " + number(plan.added) + " addresses";
    if (plan.added > 0 && intoSavedList) line += " to the saved list (no Brevant is running)";
    if (plan.alreadyInList > 0)
        line += "; " + number(plan.alreadyInList) + (plan.alreadyInList == 1 ? " was" : " were") +
                " already in the list";
    if (plan.repeated > 0)
        line += "; " + number(plan.repeated) +
                (plan.repeated == 1 ? " was a repeat" : " were repeats") + " within the file";
    if (plan.didNotFit > 0)
        line += "; " + number(plan.didNotFit) + " did not fit (the list holds " + number(capacity) +
                ")";
    if (plan.notOpenable > 0)
        line += "; " + number(plan.notOpenable) +
                (plan.notOpenable == 1 ? " skipped (not a web address)"
                                       : " skipped (not web addresses)");
    if (plan.tooLong > 0) line += "; " + number(plan.tooLong) + " skipped (longer than 1 MB)";
    // With nothing added there is nothing to save. Into the saved list the rows are already
    // stored, so the Save List hint is given only otherwise. Example: added 1 and alreadyInList 2
    // give "Added 1 address; 2 were already in the list. Save List keeps it."
    if (plan.added == 0 || intoSavedList) return line + ".";
    return line + (plan.added == 1 ? ". Save List keeps it." : ". Save List keeps them.");
}

}  // namespace bookmarks
