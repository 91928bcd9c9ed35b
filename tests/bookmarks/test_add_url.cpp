// Adding a text to the bookmark list: how it is cleaned into an entry, the
// capacity of sixty, and how an entry expands back to a full address.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bookmarks/bookmark_entry.h"
#include "launchbar_run.h"

using bookmark_tests::kCapacityMessage;
using bookmark_tests::LaunchbarRun;

namespace {

struct AddCase {
    const char* name;
    std::string text;
    std::optional<std::string> entry;  // nothing: no row is added
};
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(BookmarkAdd, TextIsCleanedAndAppendedAsTheLastRow) {
    LaunchbarRun run({{"0", "first"}, {"1", "second"}, {"BgCol", "255"}});
    ASSERT_TRUE(run.bar->list.setListIndex(0).ok());
    const std::string storeBefore = run.program.storeText();

    run.program.fire([&] { run.bar->bookmarkList.add(GetParam().text); });

    std::vector<std::string> expected{"first", "second"};
    if (GetParam().entry) expected.push_back(*GetParam().entry);
    EXPECT_EQ(run.rows(), expected);
    EXPECT_EQ(run.bar->list.peekListIndex(), 0) << "the selection stays where it was";
    EXPECT_TRUE(run.desktop().messages.empty());
    EXPECT_EQ(run.program.storeText(), storeBefore) << "adding never writes the store";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BookmarkAdd,
    ::testing::Values(
        AddCase{"empty", "", std::nullopt}, AddCase{"onlyLineBreaks", "\r\n\n\r", std::nullopt},
        AddCase{"onlyBlanks", "   ", std::nullopt},
        AddCase{"blanksAndLineBreaks", " \r\n  \n ", std::nullopt},
        AddCase{"wwwAddress", "http://www.example.com", "|example.com"},
        AddCase{"plainHttpAddress", "http://example.com/a?b=c", "/example.com/a?b=c"},
        AddCase{"wwwPrefixAlone", "http://www.", "|"}, AddCase{"httpPrefixAlone", "http://", "/"},
        AddCase{"wwwWithoutDot", "http://www", "/www"},
        AddCase{"blanksBeforeWwwGiveTheSlashForm", "  http://www.x.com", "/www.x.com"},
        AddCase{"upperCaseUnchanged", "HTTP://WWW.X.COM", "HTTP://WWW.X.COM"},
        AddCase{"mixedCaseUnchanged", "Http://www.x.com", "Http://www.x.com"},
        AddCase{"httpsUnchanged", "https://www.x.com", "https://www.x.com"},
        AddCase{"embeddedAddressKept", "ftp://a/?u=http://b", "ftp://a/?u=http://b"},
        AddCase{"archivedAddressKept", "https://web.archive.org/web/2024/http://www.e.com/old",
                "https://web.archive.org/web/2024/http://www.e.com/old"},
        AddCase{"redirectTargetKept", "http://www.r.com/?to=http://x", "|r.com/?to=http://x"},
        AddCase{"textBeforeAddressKept", "see http://a and http://b", "see http://a and http://b"},
        AddCase{"tabBeforePrefixShortens", "\t http://a/http://b", "\t /a/http://b"},
        AddCase{"twoWwwLinesJoin", "http://www.a.com\r\nhttp://b.com", "|a.comhttp://b.com"},
        AddCase{"twoLinesJoin", "http://a.com\nhttp://www.b.com", "/a.comhttp://www.b.com"},
        AddCase{"lineBreakInsidePrefixRemovedFirst", "http://ww\r\nw.x.com", "|x.com"},
        AddCase{"trailingLineBreak", "http://www.x.com\r\n", "|x.com"},
        AddCase{"loneCarriageReturn", "a\rb", "ab"}, AddCase{"blanksTrimmed", "  x.com  ", "x.com"},
        AddCase{"blanksTrimmedAfterShortening", "http:// x.com ", "/ x.com"},
        AddCase{"blankAfterWwwPrefixTrimmedOnlyAtEnds", "http://www. x ", "| x"},
        AddCase{"innerBlanksKept", "a  b", "a  b"}, AddCase{"tabsKept", "\thttp://x\t", "\t/x\t"},
        AddCase{"blanksOutsideTabsTrimmed", " \thttp://x \t ", "\t/x \t"},
        AddCase{"slashFormUnchanged", "/x.com", "/x.com"},
        AddCase{"barFormUnchanged", "|x.com", "|x.com"},
        AddCase{"nonAscii",
                "http://www.b\xC3\xBC"
                "cher.de",
                "|b\xC3\xBC"
                "cher.de"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CapacityCase {
    const char* name;
    int rowsBefore;  // loaded from the store
    std::string text;
    bool added;
    bool message;
};
void PrintTo(const CapacityCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkAddCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(BookmarkAddCapacity, ListTakesSixtyRowsThenSaysItIsFull) {
    const auto& c = GetParam();
    LaunchbarRun run(bookmark_tests::storedRows(c.rowsBefore));
    ASSERT_EQ(static_cast<int>(run.rows().size()), c.rowsBefore);

    run.program.fire([&] { run.bar->bookmarkList.add(c.text); });

    EXPECT_EQ(static_cast<int>(run.rows().size()), c.rowsBefore + (c.added ? 1 : 0));
    if (c.added) {
        EXPECT_EQ(run.rows().back(), "/x");
    }
    if (c.message) {
        EXPECT_EQ(run.desktop().messages, std::vector<std::string>{kCapacityMessage});
        EXPECT_EQ(run.desktop().captions, std::vector<std::string>{"Brevant"});
    } else {
        EXPECT_TRUE(run.desktop().messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, BookmarkAddCapacity,
    ::testing::Values(CapacityCase{"fiftyNineTakesTheSixtieth", 59, "http://x", true, false},
                      CapacityCase{"sixtyIsFull", 60, "http://x", false, true},
                      CapacityCase{"sixtyOneFromTheStoreIsFull", 61, "http://x", false, true},
                      CapacityCase{"fullWithEmptyTextSaysNothing", 60, "", false, false},
                      // Fullness is checked before the text is cleaned.
                      CapacityCase{"fullWithOnlyLineBreaksSaysFull", 60, "\r\n", false, true},
                      CapacityCase{"fiftyNineWithOnlyBlanksAddsNothing", 59, "  ", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExpandCase {
    const char* name;
    std::string entry;
    std::string address;
};
void PrintTo(const ExpandCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkExpand : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(BookmarkExpand, OnlyTheFirstCharacterIsExpanded) {
    EXPECT_EQ(bookmarks::expandEntry(GetParam().entry), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BookmarkExpand,
    ::testing::Values(ExpandCase{"empty", "", ""}, ExpandCase{"slash", "/rest", "http://rest"},
                      ExpandCase{"bar", "|rest", "http://www.rest"},
                      ExpandCase{"slashAlone", "/", "http://"},
                      ExpandCase{"barAlone", "|", "http://www."},
                      ExpandCase{"plain", "plain", "plain"},
                      ExpandCase{"doubleSlashOnlyFirst", "//a", "http:///a"},
                      ExpandCase{"doubleBarOnlyFirst", "||a", "http://www.|a"},
                      ExpandCase{"markerLaterUnchanged", "a/b|c", "a/b|c"},
                      ExpandCase{"blankBeforeMarkerUnchanged", " /a", " /a"},
                      ExpandCase{"fullAddressUnchanged", "http://x.com", "http://x.com"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
