// One store shared by several machines: the list follows the store when it changes
// from outside, Save writes the merge of what both sides did since the list last
// read or wrote the store, and conflict copies of a sync tool are folded in.
// The headless backend reports a change of the store's folder when a test says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bookmarks/bookmark_file.h"
#include "launchbar_run.h"
#include "platform/store/conflict_copies.h"

using bookmark_tests::LaunchbarRun;
using bookmark_tests::numberedRows;
using Rows = std::vector<std::string>;

namespace {

std::string storeTextOf(const Rows& rows, const std::string& more = "") {
    std::string text = "[Settings]\n";
    for (std::size_t i = 0; i < rows.size(); ++i) text += std::to_string(i) + "=" + rows[i] + "\n";
    return text + more;
}

std::map<std::string, std::string> slotsOf(const Rows& rows) {
    std::map<std::string, std::string> slots;
    for (std::size_t i = 0; i < rows.size(); ++i) slots[std::to_string(i)] = rows[i];
    return slots;
}

// Another machine's Save arriving through a sync tool: a temporary file renamed over the store.
void replaceFromOutside(const std::filesystem::path& store, const std::string& text) {
    const std::filesystem::path temporary = store.parent_path() / ".syncthing.Brevant.conf.tmp";
    std::ofstream(temporary, std::ios::binary) << text;
    std::filesystem::remove(store);
    std::filesystem::rename(temporary, store);
}

// The rows a fresh reader of the store sees.
Rows storedList(const testing_support::HeadlessProgram& program) {
    Rows rows;
    for (int i = 0; i < bookmark_tests::kSlots; ++i) {
        std::string row = program.stored(std::to_string(i));
        if (row.empty()) break;
        rows.push_back(row);
    }
    return rows;
}

struct SharedRun : LaunchbarRun {
    explicit SharedRun(const Rows& rows, const std::string& more = "")
        : LaunchbarRun(slotsOf(rows)) {
        if (!more.empty()) {
            program.writeStoreText(storeTextOf(rows, more));
            restart();
        }
    }
    void edit(const Rows& added, const Rows& removed) {
        program.fire([&] {
            for (const std::string& row : removed) {
                const Rows now = rows();
                const auto at = std::find(now.begin(), now.end(), row);
                ASSERT_NE(at, now.end()) << row;
                ASSERT_TRUE(bar->bookmarkList.remove(static_cast<int>(at - now.begin())).ok());
            }
            for (const std::string& row : added) bar->bookmarkList.append({row});
        });
    }
    // The store's folder changed; the backend reports it after its quiet time.
    void folderChanged() {
        ASSERT_TRUE(desktop().changeWatchedFolder()) << "the store's folder is not watched";
    }
};

// --- Save merges --------------------------------------------------------------------------

enum class Step { Save, Wipe, ClearThenSave };

struct MergeCase {
    const char* name;
    Rows base;      // the store when the list read it
    Rows added;     // then added to the list, not saved
    Rows removed;   // then removed from the list, not saved
    Rows storeNow;  // what another machine saved since, not yet seen by the list
    Step step;
    Rows saved;  // the store, and the list, afterwards
};
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveMerges : public ::testing::TestWithParam<MergeCase> {};

TEST_P(SaveMerges, WithWhatTheStoreGotSince) {
    const MergeCase& c = GetParam();
    SharedRun run(c.base);
    run.edit(c.added, c.removed);
    run.program.writeStoreText(storeTextOf(c.storeNow));  // no folder change seen yet

    switch (c.step) {
        case Step::Save: run.command(&LaunchbarWindow::saveList); break;
        case Step::Wipe: run.command(&LaunchbarWindow::wipeList); break;
        case Step::ClearThenSave:
            run.command(&LaunchbarWindow::clearList);
            run.command(&LaunchbarWindow::saveList);
            break;
    }

    EXPECT_EQ(storedList(run.program), c.saved);
    EXPECT_EQ(run.rows(), c.saved) << "the list shows what was saved";
    EXPECT_TRUE(run.desktop().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sides, SaveMerges,
    ::testing::Values(
        MergeCase{"addedHere", {"a", "b"}, {"c"}, {}, {"a", "b"}, Step::Save, {"a", "b", "c"}},
        MergeCase{"addedThere", {"a", "b"}, {}, {}, {"a", "b", "x"}, Step::Save, {"a", "b", "x"}},
        MergeCase{"addedOnBothSidesStoreFirst",
                  {"a"},
                  {"c"},
                  {},
                  {"x", "a"},
                  Step::Save,
                  {"x", "a", "c"}},
        MergeCase{
            "sameRowAddedOnBothSidesOnce", {"a"}, {"x"}, {}, {"a", "x"}, Step::Save, {"a", "x"}},
        MergeCase{
            "removedHere", {"a", "b", "c"}, {}, {"b"}, {"a", "b", "c"}, Step::Save, {"a", "c"}},
        MergeCase{"removedThere", {"a", "b", "c"}, {}, {}, {"a", "c"}, Step::Save, {"a", "c"}},
        MergeCase{
            "removedThereWhileAddedHere", {"a", "b"}, {"c"}, {}, {"b"}, Step::Save, {"b", "c"}},
        MergeCase{"removedHereWhileAddedThere",
                  {"a", "b"},
                  {},
                  {"a"},
                  {"a", "b", "x"},
                  Step::Save,
                  {"b", "x"}},
        MergeCase{"removedOnBothSides", {"a", "b"}, {}, {"a"}, {"b"}, Step::Save, {"b"}},
        MergeCase{
            "theStoresOrderFirst", {"a", "b"}, {"c"}, {}, {"b", "a"}, Step::Save, {"b", "a", "c"}},
        MergeCase{"rowsHeldTwiceStayTwice",
                  {"a", "a"},
                  {"b"},
                  {},
                  {"a", "a"},
                  Step::Save,
                  {"a", "a", "b"}},
        MergeCase{
            "wipeRemovesTheRowsItSaw", {"a", "b"}, {"c"}, {}, {"a", "b", "x"}, Step::Wipe, {"x"}},
        MergeCase{"clearThenSaveRemovesTheRowsItSaw",
                  {"a", "b"},
                  {},
                  {},
                  {"x", "a", "b"},
                  Step::ClearThenSave,
                  {"x"}},
        MergeCase{"anEmptiedStoreEmptiesTheList", {"a", "b"}, {}, {}, {}, Step::Save, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveMerges, OtherKeysFollowTheStoreUnlessThisListChangedThem) {
    SharedRun run({"a"}, "BgCol=255\nFont=10\nUnknown=kept\n[Other]\nx=1\n");
    run.program.fire([&] { run.bar->bookmarkList.chooseBackColour("65280"); });
    run.edit({"b"}, {});
    run.program.writeStoreText(
        storeTextOf({"a", "x"}, "BgCol=65280\nFont=14\nUnknown=changed there\n[Other]\nx=2\n"));

    run.command(&LaunchbarWindow::saveList);

    EXPECT_EQ(storedList(run.program), (Rows{"a", "x", "b"}));
    EXPECT_EQ(run.program.stored("BgCol"), "65280");
    EXPECT_EQ(run.program.stored("Font"), "14");
    EXPECT_EQ(run.program.stored("Unknown"), "changed there");
    EXPECT_NE(run.program.storeText().find("[Other]\nx=2\n"), std::string::npos);
}

TEST(SaveMerges, RowsPastSixtyGoToALeftOverBookmarkFileAndSaveSaysSo) {
    const Rows base = numberedRows(50, "base");
    SharedRun run(base);
    Rows here = numberedRows(8, "here");
    run.edit(here, {});
    Rows there = base;
    for (const std::string& row : numberedRows(8, "there")) there.push_back(row);
    run.program.writeStoreText(storeTextOf(there));

    run.command(&LaunchbarWindow::saveList);

    Rows kept = there;
    kept.insert(kept.end(), here.begin(), here.begin() + 2);
    EXPECT_EQ(storedList(run.program), kept);
    EXPECT_EQ(run.rows(), kept);
    std::vector<std::filesystem::path> leftOver;
    for (const auto& entry :
         std::filesystem::directory_iterator(run.program.storeFile().parent_path())) {
        if (entry.path().filename().string().rfind("Brevant-left-over-", 0) == 0)
            leftOver.push_back(entry.path());
    }
    ASSERT_EQ(leftOver.size(), 1u);
    EXPECT_EQ(leftOver[0].extension(), ".html");
    std::ifstream in(leftOver[0], std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Rows addresses;
    for (int i = 2; i < 8; ++i) addresses.push_back("here" + std::to_string(i));
    const auto read = bookmarks::readBookmarkFile(html);
    EXPECT_EQ(read.kind, bookmarks::BookmarkFileKind::Netscape);
    // Words, not addresses: kept in the file as text, so that no row is lost.
    for (const std::string& row : addresses)
        EXPECT_NE(html.find("<DT>" + row + "\n"), std::string::npos) << row;
    ASSERT_EQ(run.desktop().messages.size(), 1u);
    const std::string& said = run.desktop().messages[0];
    EXPECT_NE(said.find("6 rows"), std::string::npos) << said;
    EXPECT_NE(said.find(leftOver[0].filename().string()), std::string::npos) << said;
}

// --- following the store ------------------------------------------------------------------

TEST(Following, WithNoUnsavedChangeTheListBecomesTheStores) {
    SharedRun run({"a", "b", "c"});
    run.program.fire([&] { (void)run.bar->list.setListIndex(1); });

    replaceFromOutside(run.program.storeFile(), storeTextOf({"x", "a", "b"}, "Font=14\n"));
    run.folderChanged();

    EXPECT_EQ(run.rows(), (Rows{"x", "a", "b"}));
    EXPECT_EQ(run.bar->list.ListIndex(), 2) << "the selection stays on row b";
    EXPECT_EQ(run.bar->list.FontSize(), 14) << "the font size follows the store";
    EXPECT_TRUE(run.desktop().messages.empty());
}

TEST(Following, WithUnsavedChangesTheListBecomesTheMergeStillUnsaved) {
    SharedRun run({"a", "b", "c"});
    run.edit({"d"}, {"a"});
    run.program.fire([&] { (void)run.bar->list.setListIndex(1); });  // c
    const std::string there = storeTextOf({"b", "x"});
    replaceFromOutside(run.program.storeFile(), there);

    run.folderChanged();

    EXPECT_EQ(run.rows(), (Rows{"b", "x", "d"}));
    EXPECT_EQ(run.bar->list.ListIndex(), -1) << "row c is gone, and the selection with it";
    EXPECT_EQ(run.program.storeText(), there) << "nothing is saved";
    run.command(&LaunchbarWindow::saveList);
    EXPECT_EQ(storedList(run.program), (Rows{"b", "x", "d"}));
}

TEST(Following, AStoreWhoseFolderWasNotThereIsFollowedFromItsFirstSave) {
    LaunchbarRun run;  // no store, no folder
    ASSERT_FALSE(run.desktop().changeWatchedFolder());
    run.program.fire([&] { run.bar->bookmarkList.append({"a"}); });
    run.command(&LaunchbarWindow::saveList);

    replaceFromOutside(run.program.storeFile(), storeTextOf({"a", "x"}));
    ASSERT_TRUE(run.desktop().changeWatchedFolder());

    EXPECT_EQ(run.rows(), (Rows{"a", "x"}));
}

TEST(Following, AChangeThatComesDuringAHandlerIsTakenWhenItReturns) {
    SharedRun run({"a"});
    replaceFromOutside(run.program.storeFile(), storeTextOf({"a", "x"}));

    run.program.fire([&] {
        ASSERT_TRUE(run.desktop().changeWatchedFolder());
        EXPECT_EQ(run.rows(), Rows{"a"}) << "never in the middle of a handler";
    });

    EXPECT_EQ(run.rows(), (Rows{"a", "x"}));
}

// A store that is, for a moment, not a store: the list stays, nothing is said, and the
// next change that brings a whole store is followed.
struct TransientCase {
    const char* name;
    void (*make)(const std::filesystem::path& store);
};
void PrintTo(const TransientCase& c, std::ostream* os) {
    *os << c.name;
}

class FollowingTransient : public ::testing::TestWithParam<TransientCase> {};

TEST_P(FollowingTransient, KeepsTheListAndSaysNothing) {
    SharedRun run({"a", "b"});

    GetParam().make(run.program.storeFile());
    run.folderChanged();
    run.folderChanged();

    EXPECT_EQ(run.rows(), (Rows{"a", "b"}));
    EXPECT_TRUE(run.desktop().messages.empty());
    std::filesystem::remove_all(run.program.storeFile());
    replaceFromOutside(run.program.storeFile(), storeTextOf({"a", "b", "x"}));
    run.folderChanged();
    EXPECT_EQ(run.rows(), (Rows{"a", "b", "x"}));
    EXPECT_TRUE(run.desktop().messages.empty());
}

void write(const std::filesystem::path& store, const std::string& text) {
    std::ofstream(store, std::ios::binary | std::ios::trunc) << text;
}

INSTANTIATE_TEST_SUITE_P(
    States, FollowingTransient,
    ::testing::Values(
        TransientCase{"missing", [](const auto& store) { std::filesystem::remove(store); }},
        TransientCase{"empty", [](const auto& store) { write(store, ""); }},
        TransientCase{"halfWrittenInTheHeader", [](const auto& store) { write(store, "[Sett"); }},
        TransientCase{"halfWrittenInARow",
                      [](const auto& store) { write(store, "[Settings]\n0=a\n1=b\n2=htt"); }},
        TransientCase{"garbage",
                      [](const auto& store) {
                          static constexpr char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n";
                          write(store, std::string(png, sizeof png - 1));
                      }},
        TransientCase{"anotherProgramsSettings",
                      [](const auto& store) { write(store, "[General]\nx=1\n"); }},
        TransientCase{"aFolderInItsPlace",
                      [](const auto& store) {
                          std::filesystem::remove(store);
                          std::filesystem::create_directory(store);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Following, ItsOwnSaveIsNotTakenForAChangeFromOutside) {
    SharedRun run({"a"});
    run.edit({"b"}, {});
    run.command(&LaunchbarWindow::saveList);
    run.edit({"c"}, {});
    run.program.fire([&] { (void)run.bar->list.setListIndex(2); });
    // Another program rewrites the very text Brevant saved (an editor's save without a change).
    const std::string saved = run.program.storeText();

    run.folderChanged();  // the own Save, reported after the quiet time
    replaceFromOutside(run.program.storeFile(), saved);
    run.folderChanged();

    EXPECT_EQ(run.rows(), (Rows{"a", "b", "c"}));
    EXPECT_EQ(run.bar->list.ListIndex(), 2);
}

// --- conflict copies ----------------------------------------------------------------------

TEST(ConflictCopies, RowsAreFoldedInToldOnceAndTheCopyRemovedAfterASave) {
    SharedRun run({"a", "b"});
    const std::filesystem::path copy = run.program.storeFile().parent_path() /
                                       "Brevant.sync-conflict-20261213-101010-ABCDEF7.conf";
    std::ofstream(copy, std::ios::binary) << storeTextOf({"a", "y", "z"});

    run.folderChanged();
    run.folderChanged();

    EXPECT_EQ(run.rows(), (Rows{"a", "b", "y", "z"}));
    ASSERT_EQ(run.desktop().messages.size(), 1u) << "told once";
    const std::string& said = run.desktop().messages[0];
    EXPECT_NE(said.find(copy.filename().string()), std::string::npos) << said;
    EXPECT_NE(said.find("y"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::exists(copy)) << "kept until a Save wrote its rows";

    run.command(&LaunchbarWindow::saveList);

    EXPECT_EQ(storedList(run.program), (Rows{"a", "b", "y", "z"}));
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(run.desktop().messages.size(), 1u);
}

TEST(ConflictCopies, NamesOfTheSyncTools) {
    using platform::store_file::isConflictCopyName;
    for (const char* name : {"Brevant.sync-conflict-20261213-101010-ABCDEF7.conf",
                             "Brevant (conflicted copy 2026-12-13 101010).conf",
                             "Brevant (laptop's conflicted copy 2026-12-13).conf"})
        EXPECT_TRUE(isConflictCopyName(name, "Brevant.conf")) << name;
    for (const char* name :
         {"Brevant.conf", ".syncthing.Brevant.conf.tmp", "Brevant.sync-conflict-2026-x.conf",
          "Other.sync-conflict-20261213-101010-ABCDEF7.conf", "Brevant-left-over-2026-12-13.html",
          "Brevant (conflicted copy 2026-12-13 101010).conf.bak", ".Brevant.conf.lock"})
        EXPECT_FALSE(isConflictCopyName(name, "Brevant.conf")) << name;
}

}  // namespace
