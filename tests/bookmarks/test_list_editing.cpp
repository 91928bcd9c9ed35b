// The editing commands of the bookmark list: remove, clear, wipe and copy,
// and the menu items that run them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launchbar_run.h"

using bookmark_tests::kSlots;
using bookmark_tests::LaunchbarRun;
using bookmark_tests::StoreFileWatch;

namespace {

const std::map<std::string, std::string> kFourRows{
    {"0", "|a.com"}, {"1", "/b.org"}, {"2", "plain"}, {"3", "|d.net"}, {"BgCol", "255"}};

struct RemoveCase {
    const char* name;
    int selected;
    std::vector<std::string> rows;
};
void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(BookmarkRemove, SelectedRowGoesAndNothingIsSelectedAfter) {
    LaunchbarRun run(kFourRows);
    ASSERT_TRUE(run.bar->list.setListIndex(GetParam().selected).ok());
    const std::string storeBefore = run.program.storeText();

    run.command(&LaunchbarWindow::removeSelected);

    EXPECT_EQ(run.rows(), GetParam().rows);
    EXPECT_EQ(run.bar->list.peekListIndex(), -1);
    EXPECT_TRUE(run.desktop().messages.empty());
    EXPECT_EQ(run.program.storeText(), storeBefore) << "removing never writes the store";
}

INSTANTIATE_TEST_SUITE_P(Selections, BookmarkRemove,
                         ::testing::Values(RemoveCase{"first", 0, {"/b.org", "plain", "|d.net"}},
                                           RemoveCase{"middle", 1, {"|a.com", "plain", "|d.net"}},
                                           RemoveCase{"last", 3, {"|a.com", "/b.org", "plain"}},
                                           RemoveCase{"noneSelectedChangesNothing",
                                                      -1,
                                                      {"|a.com", "/b.org", "plain", "|d.net"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BookmarkRemove, RepeatedRemovalNeedsANewSelection) {
    LaunchbarRun run(kFourRows);
    ASSERT_TRUE(run.bar->list.setListIndex(2).ok());

    run.command(&LaunchbarWindow::removeSelected);
    run.command(&LaunchbarWindow::removeSelected);

    EXPECT_EQ(run.rows(), (std::vector<std::string>{"|a.com", "/b.org", "|d.net"}));
}

TEST(BookmarkRemove, EmptyListWithNoSelectionSaysNothing) {
    LaunchbarRun run;

    run.command(&LaunchbarWindow::removeSelected);

    EXPECT_TRUE(run.rows().empty());
    EXPECT_TRUE(run.desktop().messages.empty());
}

TEST(BookmarkClear, EmptiesTheListButKeepsTheSavedOne) {
    LaunchbarRun run(kFourRows);
    ASSERT_TRUE(run.bar->list.setListIndex(1).ok());
    const std::string storeBefore = run.program.storeText();

    run.command(&LaunchbarWindow::clearList);

    EXPECT_TRUE(run.rows().empty());
    EXPECT_EQ(run.bar->list.peekListIndex(), -1);
    EXPECT_EQ(run.program.storeText(), storeBefore);
    EXPECT_EQ(run.restart().list.rows(),
              (std::vector<std::string>{"|a.com", "/b.org", "plain", "|d.net"}));
}

struct WipeCase {
    const char* name;
    std::map<std::string, std::string> store;
};
void PrintTo(const WipeCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkWipe : public ::testing::TestWithParam<WipeCase> {};

TEST_P(BookmarkWipe, EmptiesTheListAndEverySavedSlot) {
    LaunchbarRun run(GetParam().store);
    StoreFileWatch watch(run.program.storeFile());

    run.command(&LaunchbarWindow::wipeList);

    EXPECT_TRUE(run.rows().empty());
    EXPECT_EQ(watch.take().replaced, 1);
    for (int i = 0; i < kSlots; ++i)
        EXPECT_EQ(run.program.stored(std::to_string(i)), "") << "slot " << i;
    EXPECT_EQ(run.program.stored("BgCol"), "255");
    EXPECT_TRUE(run.restart().list.rows().empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, BookmarkWipe,
                         ::testing::Values(WipeCase{"fourRows", kFourRows},
                                           WipeCase{"everySlotFilled",
                                                    [] {
                                                        auto s = bookmark_tests::storedRows(kSlots);
                                                        s["BgCol"] = "255";
                                                        return s;
                                                    }()}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CopyCase {
    const char* name;
    std::string row;
    std::string address;
};
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(BookmarkCopy, SelectedRowGoesToTheClipboardAsAFullAddress) {
    LaunchbarRun run({{"0", "first"}, {"1", GetParam().row}});
    ASSERT_TRUE(run.bar->list.setListIndex(1).ok());
    run.desktop().clipboard = "before";
    const std::string storeBefore = run.program.storeText();

    run.command(&LaunchbarWindow::copySelected);

    EXPECT_EQ(run.desktop().clipboard, GetParam().address);
    EXPECT_EQ(run.bar->copyIndex, 1);
    EXPECT_EQ(run.bar->copyText, GetParam().row);
    EXPECT_EQ(run.bar->selectedUrl, GetParam().address);
    EXPECT_EQ(run.rows(), (std::vector<std::string>{"first", GetParam().row}));
    EXPECT_EQ(run.bar->list.peekListIndex(), 1);
    EXPECT_EQ(run.program.storeText(), storeBefore);
}

INSTANTIATE_TEST_SUITE_P(Rows, BookmarkCopy,
                         ::testing::Values(CopyCase{"bar", "|rest", "http://www.rest"},
                                           CopyCase{"slash", "/rest", "http://rest"},
                                           CopyCase{"plain", "plain", "plain"},
                                           CopyCase{"fullAddressAsLoaded", "http://x.com",
                                                    "http://x.com"}),
                         [](const auto& info) { return std::string(info.param.name); });

class BookmarkCopyNoSelection : public ::testing::TestWithParam<std::optional<std::string>> {};

TEST_P(BookmarkCopyNoSelection, LeavesTheClipboardAsItWas) {
    LaunchbarRun run(bookmark_tests::Settings{{"0", "|a.com"}});
    run.bar->selectedUrl = "http://earlier";
    run.desktop().clipboard = GetParam();

    run.command(&LaunchbarWindow::copySelected);

    EXPECT_EQ(run.desktop().clipboard, GetParam());
    EXPECT_EQ(run.bar->copyIndex, -1);
    EXPECT_EQ(run.bar->copyText, "");
    EXPECT_EQ(run.bar->selectedUrl, "http://earlier");
    EXPECT_TRUE(run.desktop().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Clipboards, BookmarkCopyNoSelection,
                         ::testing::Values(std::optional<std::string>("kept text"),
                                           std::optional<std::string>()),
                         [](const auto& info) {
                             return std::string(info.param ? "holdingText" : "holdingNoText");
                         });

struct MenuCase {
    const char* item;
    std::vector<std::string> rows;  // after the command, from rows "|a.com", "/b.org"
    std::optional<std::string> clipboard;
    std::string slot0, slot3;  // stored after the command
};
void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.item;
}

class BookmarkMenu : public ::testing::TestWithParam<MenuCase> {};

// The commands reach the list through the right-click menu.
TEST_P(BookmarkMenu, ItemRunsItsCommand) {
    // Slot "3" lies past the first empty slot: not loaded, emptied by saving.
    LaunchbarRun run({{"0", "|a.com"}, {"1", "/b.org"}, {"3", "stale"}});
    ASSERT_TRUE(run.bar->list.setListIndex(0).ok());
    run.desktop().clipboard = "http://c.com";
    run.desktop().menuChoices.push_back(GetParam().item);

    run.bar->list.MouseDown(platform::button::Right);

    EXPECT_EQ(run.rows(), GetParam().rows);
    EXPECT_EQ(run.desktop().clipboard, GetParam().clipboard);
    EXPECT_EQ(run.program.stored("0"), GetParam().slot0);
    EXPECT_EQ(run.program.stored("3"), GetParam().slot3);
}

INSTANTIATE_TEST_SUITE_P(
    Items, BookmarkMenu,
    ::testing::Values(
        MenuCase{"mnuCopy", {"|a.com", "/b.org"}, "http://www.a.com", "|a.com", "stale"},
        MenuCase{"mnuAddClip", {"|a.com", "/b.org", "/c.com"}, "http://c.com", "|a.com", "stale"},
        MenuCase{"mnuRemove", {"/b.org"}, "http://c.com", "|a.com", "stale"},
        MenuCase{"mnuSaveAll", {"|a.com", "/b.org"}, "http://c.com", "|a.com", ""},
        MenuCase{"mnuClearList", {}, "http://c.com", "|a.com", "stale"},
        MenuCase{"mnuWipeList", {}, "http://c.com", "", ""}),
    [](const auto& info) { return std::string(info.param.item); });

}  // namespace
