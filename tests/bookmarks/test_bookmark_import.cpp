// What an import adds to the list (each address as a drop would add it, without the
// rows the list holds or that came earlier, up to sixty) and the line that says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_import.h"
#include "bookmarks/bookmark_list.h"

namespace {

using Rows = std::vector<std::string>;

// One import scenario: the list before the import, the addresses read from the file, and how many
// entries could not be opened. Then the rows, counts and summary line the plan must produce.
struct PlanCase {
    const char* name;
    Rows existing;
    Rows addresses;
    int notOpenable;
    Rows added;
    int alreadyInList;
    int didNotFit;
    std::string summary;
};
// gtest calls this to print a failing parameter, so a failure shows the case's name rather than a
// dump of the struct.
void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

// For example, numbered(3, "/row") gives "/row0", "/row1", "/row2". The cases use it to fill the
// list close to or up to its capacity.
Rows numbered(int count, const std::string& prefix) {
    Rows rows;
    for (int i = 0; i < count; ++i) rows.push_back(prefix + std::to_string(i));
    return rows;
}

// An empty fixture, present only so TEST_P can take a PlanCase as its parameter.
class BookmarkImportPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(BookmarkImportPlan, AddsNewRowsInOrderUpToTheCapacityAndSaysSo) {
    const PlanCase& c = GetParam();
    bookmarks::ImportedAddresses imported;
    imported.kind = bookmarks::BookmarkFileKind::Netscape;
    imported.addresses = c.addresses;
    imported.notOpenable = c.notOpenable;

    // Every case plans against bookmarks::Capacity, and the expected summaries that mention it
    // read "the list holds 60".
    const bookmarks::ImportPlan plan =
        bookmarks::planImport(c.existing, bookmarks::Capacity, imported);

    EXPECT_EQ(plan.rows, c.added);
    // The plan's added count must equal the number of rows it returns, not just agree with the
    // expected list.
    EXPECT_EQ(plan.added, static_cast<int>(c.added.size()));
    EXPECT_EQ(plan.alreadyInList, c.alreadyInList);
    EXPECT_EQ(plan.didNotFit, c.didNotFit);
    EXPECT_EQ(plan.notOpenable, c.notOpenable);
    // Whatever the case, the rows already held plus the planned rows must never exceed the
    // capacity.
    EXPECT_LE(c.existing.size() + plan.rows.size(), std::size_t{bookmarks::Capacity});
    EXPECT_EQ(bookmarks::importSummary(plan, bookmarks::Capacity), c.summary);
}

INSTANTIATE_TEST_SUITE_P(
    Imports, BookmarkImportPlan,
    ::testing::Values(
        PlanCase{"compactRowsAsADropMakesThem",
                 {},
                 {"http://www.a.test/x", "http://b.test", "https://c.test/", "mailto:d@e.test"},
                 0,
                 {"|a.test/x", "/b.test", "https://c.test/", "mailto:d@e.test"},
                 0,
                 0,
                 "Added 4 addresses. Save List keeps them."},
        PlanCase{"oneAddress",
                 {"|a.test"},
                 {"http://b.test"},
                 0,
                 {"/b.test"},
                 0,
                 0,
                 "Added 1 address. Save List keeps it."},
        PlanCase{"alreadyInTheListByItsCompactRow",
                 {"|a.test/x", "/b.test"},
                 {"http://www.a.test/x", "http://c.test", "http://b.test"},
                 0,
                 {"/c.test"},
                 2,
                 0,
                 "Added 1 address; 2 were already in the list. Save List keeps it."},
        PlanCase{"earlierInTheSameFile",
                 {},
                 {"http://www.a.test/", "http://b.test/", "http://www.a.test/"},
                 0,
                 {"|a.test/", "/b.test/"},
                 0,
                 0,
                 "Added 2 addresses; 1 was a repeat within the file. Save List keeps them."},
        PlanCase{"sameAddressOtherCaseIsAnotherRow",
                 {"|a.test/"},
                 {"HTTP://WWW.A.TEST/"},
                 0,
                 {"HTTP://WWW.A.TEST/"},
                 0,
                 0,
                 "Added 1 address. Save List keeps it."},
        PlanCase{"theRestDoesNotFit",
                 numbered(57, "/row"),
                 {"http://n1.test", "http://row3", "http://n2.test", "http://n3.test",
                  "http://n4.test", "http://n4.test", "http://n5.test", "http://row5"},
                 3,
                 {"/n1.test", "/n2.test", "/n3.test"},
                 2,
                 2,
                 "Added 3 addresses; 2 were already in the list; 2 did not fit (the list "
                 "holds 60); 3 skipped (not web addresses). Save List keeps them."},
        PlanCase{"aFullListTakesNothing",
                 numbered(60, "/row"),
                 {"http://new.test"},
                 1,
                 {},
                 0,
                 1,
                 "No address added; 1 did not fit (the list holds 60); 1 skipped (not a web "
                 "address)."},
        PlanCase{"allAlreadyThere",
                 {"/a.test"},
                 {"http://a.test"},
                 0,
                 {},
                 1,
                 0,
                 "No address added; 1 was already in the list."},
        PlanCase{"onlyNotOpenable",
                 {},
                 {},
                 4,
                 {},
                 0,
                 0,
                 "No address added; 4 skipped (not web addresses)."},
        PlanCase{
            "nothingAtAll", {}, {}, 0, {}, 0, 0, "No address added: the file holds no address."}));

// Ten "|siteN.test/" rows are held, and 5000 addresses arrive twice over. In round one, site0–9
// are already held, site10–59 fill the remaining 50 places, and 4940 do not fit. In round two,
// site0–9 count as already held again (20 in all), site10–59 count as repeats (50), and the rest
// are not counted a second time.
TEST(BookmarkImportPlan, TenThousandAddressesFillTheListOnceAndAreCountedOnce) {
    Rows existing;
    for (int i = 0; i < 10; ++i) existing.push_back("|site" + std::to_string(i) + ".test/");
    bookmarks::ImportedAddresses imported;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5000; ++i)
            imported.addresses.push_back("http://www.site" + std::to_string(i) + ".test/");

    const auto plan = bookmarks::planImport(existing, 60, imported);

    // ASSERT stops the test here, so front() and back() are never read on a vector of the wrong
    // size.
    ASSERT_EQ(plan.rows.size(), 50u);
    EXPECT_EQ(plan.rows.front(), "|site10.test/");
    EXPECT_EQ(plan.rows.back(), "|site59.test/");
    EXPECT_EQ(plan.alreadyInList, 10 + 10) << "the first ten, in each round";
    EXPECT_EQ(plan.didNotFit, 5000 - 60) << "an address that did not fit is counted once";
    EXPECT_EQ(bookmarks::importSummary(plan, 60),
              "Added 50 addresses; 20 were already in the list; 50 were repeats within the "
              "file; 4940 did not fit (the list holds 60). Save List keeps them.");
}

// A repeat within the file is told apart from a row the list held before it.
TEST(BookmarkImportPlan, RepeatsWithinTheFileAreCountedApartFromRowsAlreadyInTheList) {
    bookmarks::ImportedAddresses imported;
    imported.addresses = {"http://a.test/",    "http://a.test/",     "http://b.test/",
                          "http://b.test/",    "http://www.c.test/", "http://www.c.test/",
                          "http://www.c.test/"};
    const auto plan = bookmarks::planImport({"/b.test/"}, 60, imported);
    EXPECT_EQ(plan.rows, (Rows{"/a.test/", "|c.test/"}));
    EXPECT_EQ(plan.alreadyInList, 2);
    EXPECT_EQ(bookmarks::importSummary(plan, 60),
              "Added 2 addresses; 2 were already in the list; 3 were repeats within the file. "
              "Save List keeps them.");
    // An ImportedAddresses built inline, with one address given twice: one row is added and the
    // second copy counts as a repeat within the file. The summary then uses the singular forms.
    EXPECT_EQ(bookmarks::importSummary(
                  bookmarks::planImport({}, 60, {{}, {"http://a.test/", "http://a.test/"}, 0}), 60),
              "Added 1 address; 1 was a repeat within the file. Save List keeps it.");
}

}  // namespace
