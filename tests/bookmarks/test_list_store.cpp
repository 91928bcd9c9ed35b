// The bookmark list in the store: loading at start-up, "Save List", and the
// round trip of saved rows through a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "launchbar_run.h"

using bookmark_tests::kSlots;
using bookmark_tests::LaunchbarRun;
using bookmark_tests::numberedRows;
using bookmark_tests::storedRows;
using bookmark_tests::StoreFileWatch;

namespace {

struct LoadCase {
    const char* name;
    std::string storeText;  // the whole file; "" for no file
    std::vector<std::string> rows;
};
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

std::string slotLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += std::to_string(i) + "=row" + std::to_string(i) + "\n";
    return lines;
}

class BookmarkLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(BookmarkLoad, SlotsAreReadInOrderUpToTheFirstEmptyOne) {
    testing_support::HeadlessProgram program;
    if (!GetParam().storeText.empty()) program.writeStoreText(GetParam().storeText);

    LaunchbarWindow& bar = program.start<LaunchbarWindow>();

    EXPECT_EQ(bar.list.rows(), GetParam().rows);
    EXPECT_EQ(bar.list.peekListIndex(), -1);
    EXPECT_TRUE(program.desktop->messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, BookmarkLoad,
    ::testing::Values(
        LoadCase{"noFile", "", {}}, LoadCase{"noSlots", "[Settings]\nBgCol=255\n", {}},
        LoadCase{"stopsAtTheFirstEmptySlot", "[Settings]\n" + slotLines(5) + "5=\n6=after\n",
                 numberedRows(5)},
        LoadCase{"stopsAtTheFirstMissingSlot", "[Settings]\n" + slotLines(3) + "4=after\n",
                 numberedRows(3)},
        LoadCase{"emptyFirstSlotLoadsNothing", "[Settings]\n0=\n1=after\n", {}},
        LoadCase{"slotsInAnyFileOrder", "[Settings]\n2=c\n0=a\n1=b\n", {"a", "b", "c"}},
        LoadCase{"allSixtyOneSlots", "[Settings]\n" + slotLines(kSlots), numberedRows(kSlots)},
        LoadCase{"nothingPastSlotSixty", "[Settings]\n" + slotLines(kSlots + 2),
                 numberedRows(kSlots)},
        LoadCase{"otherSectionIgnored", "[Other]\n0=x\n", {}},
        LoadCase{"valuesLoadedAsStored",
                 "[Settings]\n0=http://www.x.com\n1=http://y.com\n2=\"  padded  \"\n"
                 "3=|a\n4=/b\n5=plain\n",
                 {"http://www.x.com", "http://y.com", "  padded  ", "|a", "/b", "plain"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SaveCase {
    const char* name;
    int storedBefore;  // rows "old0", "old1", ... in the store at start
    std::vector<std::string> list;
};
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(BookmarkSave, AllSlotsAreWrittenInOneReplacementOfTheFile) {
    const auto& c = GetParam();
    std::map<std::string, std::string> before;
    for (int i = 0; i < c.storedBefore; ++i) before[std::to_string(i)] = "old" + std::to_string(i);
    before["BgCol"] = "65280";
    before["Zed"] = "kept";
    LaunchbarRun run(before);
    run.program.fire([&] {
        run.bar->list.Clear();
        for (const auto& row : c.list) run.bar->list.AddItem(row);
    });
    StoreFileWatch watch(run.program.storeFile());
    ASSERT_TRUE(watch.watching());

    run.command(&LaunchbarWindow::saveList);

    const auto counts = watch.take();
    EXPECT_EQ(counts.replaced, 1) << "the file is replaced once for the command";
    EXPECT_EQ(counts.writtenInPlace, 0);
    EXPECT_EQ(watch.folderEntries(), std::vector<std::string>{"Brevant.conf"})
        << "no temporary file is left";
    for (int i = 0; i < kSlots; ++i) {
        const std::string expected = i < static_cast<int>(c.list.size()) ? c.list[i] : "";
        EXPECT_EQ(run.program.stored(std::to_string(i)), expected) << "slot " << i;
    }
    EXPECT_EQ(run.program.stored("BgCol"), "65280");
    EXPECT_EQ(run.program.stored("Zed"), "kept");
    EXPECT_EQ(run.rows(), c.list) << "saving leaves the list as it is";

    LaunchbarWindow& again = run.restart();
    EXPECT_EQ(again.list.rows(), c.list);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BookmarkSave,
    ::testing::Values(SaveCase{"intoAStoreWithoutSlots", 0, {"|a.com", "/b.org", "plain"}},
                      SaveCase{"shorterListOverwritesStaleSlots", 5, {"|a.com", "/b.org"}},
                      SaveCase{"emptyListEmptiesEverySlot", 5, {}},
                      SaveCase{"sixtyRows", 3, numberedRows(60, "r")},
                      SaveCase{"sixtyOneRowsFillEverySlot", kSlots, numberedRows(kSlots, "r")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BookmarkSave, SavingCreatesAMissingStore) {
    LaunchbarRun run;
    run.program.fire([&] { run.bar->bookmarkList.add("http://www.x.com"); });

    run.command(&LaunchbarWindow::saveList);

    EXPECT_EQ(run.program.stored("0"), "|x.com");
    EXPECT_EQ(run.program.stored("1"), "");
    EXPECT_EQ(run.restart().list.rows(), std::vector<std::string>{"|x.com"});
}

TEST(BookmarkSave, ValuesSurviveARestartWhateverTheirCharacters) {
    // Texts that need quoting or escaping in the file; the last one is shortened on adding.
    const std::vector<std::string> texts{"a=b",
                                         "a;b",
                                         "say \"hi\"",
                                         "\"quoted\"",
                                         "a, b",
                                         "x,y",
                                         "@home",
                                         "C:\\dir\\f",
                                         "tab\there",
                                         "[Settings]",
                                         "#hash",
                                         "b\xC3\xBC"
                                         "cher.de/\xE6\x97\xA5\xE6\x9C\xAC",
                                         "/path?q=1&r=2;s",
                                         "http://www.y.com"};
    std::vector<std::string> rows = texts;
    rows.back() = "|y.com";
    LaunchbarRun run(bookmark_tests::Settings{{"BgCol", "255"}});
    run.program.fire([&] {
        for (const auto& text : texts) run.bar->bookmarkList.add(text);
    });
    ASSERT_EQ(run.rows(), rows);

    run.command(&LaunchbarWindow::saveList);

    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(run.program.stored(std::to_string(i)), rows[i]) << "slot " << i;
    EXPECT_EQ(run.restart().list.rows(), rows);
    EXPECT_EQ(run.bar->list.BackColor(), 255);
}

// --- when the store cannot be used ------------------------------------------------------------

bool says(const std::string& message, const std::string& part) {
    return message.find(part) != std::string::npos;
}

TEST(BookmarkStoreTrouble, StoreThatCannotBeReadIsToldOnceAndNeverSavedOver) {
    testing_support::HeadlessProgram program;
    std::filesystem::create_directories(program.storeFile());  // a folder where the file goes
    LaunchbarWindow& bar = program.start<LaunchbarWindow>();
    ASSERT_EQ(program.desktop->messages.size(), 1u);
    EXPECT_TRUE(says(program.desktop->messages[0], "could not read its settings"));
    EXPECT_TRUE(says(program.desktop->messages[0], program.storeFile().string() + " is a folder"));
    EXPECT_EQ(program.desktop->captions, std::vector<std::string>{"Brevant"});

    program.fire([&] { bar.bookmarkList.add("http://www.x.com"); });
    program.fire([&] { bar.saveList(); });
    ASSERT_EQ(program.desktop->messages.size(), 2u) << "the start-up problem is told once";
    EXPECT_TRUE(says(program.desktop->messages[1], "could not save its settings"));
    EXPECT_TRUE(says(program.desktop->messages[1], "was left as it was"));
    EXPECT_TRUE(std::filesystem::is_directory(program.storeFile()));
}

TEST(BookmarkStoreTrouble, FailedSaveIsToldAndNothingOfItIsWrittenLater) {
    LaunchbarRun run(storedRows(2));
    const std::string before = run.program.storeText();
    const std::filesystem::path folder = run.program.storeFile().parent_path();
    const std::filesystem::path aside = folder.string() + ".aside";
    run.program.fire([&] { run.bar->bookmarkList.add("http://www.new.com"); });

    // The store's folder becomes a file: the save cannot reach the disk.
    std::filesystem::rename(folder, aside);
    std::ofstream(folder) << "not a folder";
    run.command(&LaunchbarWindow::saveList);
    ASSERT_EQ(run.desktop().messages.size(), 1u);
    EXPECT_TRUE(says(run.desktop().messages[0], "could not save its settings"));
    EXPECT_TRUE(says(run.desktop().messages[0], run.program.storeFile().string()));
    EXPECT_EQ(run.desktop().captions, std::vector<std::string>{"Brevant"});
    EXPECT_EQ(run.rows(), (std::vector<std::string>{"row0", "row1", "|new.com"}))
        << "the list is still shown";

    // The disk is back; an unrelated command saves nothing behind the user's back.
    std::filesystem::remove(folder);
    std::filesystem::rename(aside, folder);
    ASSERT_TRUE(run.bar->list.setListIndex(0).ok());
    run.command(&LaunchbarWindow::copySelected);
    EXPECT_EQ(run.program.storeText(), before);
    EXPECT_EQ(run.desktop().messages.size(), 1u);

    // Saving again works.
    run.command(&LaunchbarWindow::saveList);
    EXPECT_EQ(run.program.stored("2"), "|new.com");
}

}  // namespace
