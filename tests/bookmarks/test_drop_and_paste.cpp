// Texts reaching the bookmark list from outside: what a drop offers as plain
// text, drops on the list, and "Paste from Clipboard".
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launchbar_run.h"
#include "platform/forms/dataobject.h"

using bookmark_tests::kCapacityMessage;
using bookmark_tests::kNoTextMessage;
using bookmark_tests::LaunchbarRun;
using platform::DroppedData;

namespace {

using Formats = std::vector<std::pair<std::string, std::string>>;

// UTF-16 code units as little- or big-endian bytes.
std::string utf16(const std::u16string& text, bool bigEndian = false) {
    std::string bytes;
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

const std::string kLeBom = "\xFF\xFE";
const std::string kBeBom = "\xFE\xFF";
const std::string kPng = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);

struct DataCase {
    const char* name;
    Formats formats;
    int format;
    std::optional<std::string> text;  // nothing: error 461
};
void PrintTo(const DataCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkDropData : public ::testing::TestWithParam<DataCase> {};

TEST_P(BookmarkDropData, PlainTextIsOfferedInUtf8OrRefusedWith461) {
    DroppedData data(GetParam().formats);
    auto result = data.GetData(GetParam().format);
    if (GetParam().text) {
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(result.value(), *GetParam().text);
    } else {
        ASSERT_FALSE(result.ok()) << "offered \"" << result.value() << "\"";
        EXPECT_EQ(result.error().number, platform::err::DataFormatMismatch);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, BookmarkDropData,
    ::testing::Values(
        DataCase{"plainText", {{"text/plain", "http://x.com"}}, 1, "http://x.com"},
        DataCase{"plainTextUtf8Charset",
                 {{"text/plain;charset=utf-8", "caf\xC3\xA9"}},
                 1,
                 "caf\xC3\xA9"},
        DataCase{
            "mimeTypeCaseIgnored", {{"Text/Plain; Charset=\"UTF-16\"", utf16(u"ab")}}, 1, "ab"},
        DataCase{"utf16WithBom",
                 {{"text/plain;charset=utf-16", kLeBom + utf16(u"http://x.com")}},
                 1,
                 "http://x.com"},
        DataCase{"utf16WithoutBomIsLittleEndian",
                 {{"text/plain;charset=utf-16", utf16(u"caf\u00e9")}},
                 1,
                 "caf\xC3\xA9"},
        DataCase{"utf16BigEndianBom",
                 {{"text/plain;charset=utf-16", kBeBom + utf16(u"x.com", true)}},
                 1,
                 "x.com"},
        DataCase{
            "utf16BeCharset", {{"text/plain;charset=utf-16be", utf16(u"x.com", true)}}, 1, "x.com"},
        DataCase{"bomOutranksCharset",
                 {{"text/plain;charset=utf-16be", kLeBom + utf16(u"x.com")}},
                 1,
                 "x.com"},
        DataCase{"utf16SurrogatePair",
                 {{"text/plain;charset=utf-16", utf16(u"a\U0001F600")}},
                 1,
                 "a\xF0\x9F\x98\x80"},
        DataCase{"latin1", {{"text/plain;charset=iso-8859-1", "caf\xE9"}}, 1, "caf\xC3\xA9"},
        DataCase{"emptyPlainText", {{"text/plain", ""}}, 1, ""},
        DataCase{"plainTextOutranksUriList",
                 {{"text/uri-list", "http://b.com\r\n"}, {"text/plain", "http://a.com"}},
                 1,
                 "http://a.com"},
        DataCase{"uriListFirstLinkSkippingComments",
                 {{"text/uri-list", "# from a page\r\nhttp://www.x.com/a\r\nhttp://y.com\r\n"}},
                 1,
                 "http://www.x.com/a"},
        DataCase{"uriListWithBareLineFeeds",
                 {{"text/uri-list", "http://x.com\nhttp://y.com"}},
                 1,
                 "http://x.com"},
        DataCase{"filesAloneHaveNoText",
                 {{"text/uri-list", "file:///home/u/notes.txt\r\nFILE:///b\r\n"}},
                 1,
                 std::nullopt},
        DataCase{"linkAfterAFileIsTheText",
                 {{"text/uri-list", "file:///home/u/notes.txt\r\nhttp://x.com/\r\n"}},
                 1,
                 "http://x.com/"},
        DataCase{"uriListOnlyComments", {{"text/uri-list", "# nothing\r\n"}}, 1, std::nullopt},
        DataCase{"mozUrlUtf16FirstLine",
                 {{"text/x-moz-url", utf16(u"http://www.x.com\nX Home")}},
                 1,
                 "http://www.x.com"},
        DataCase{"mozUrlUtf16WithBom",
                 {{"text/x-moz-url", kLeBom + utf16(u"http://x.com\nX")}},
                 1,
                 "http://x.com"},
        DataCase{"mozUrlUtf8", {{"text/x-moz-url", "http://x.com\nX"}}, 1, "http://x.com"},
        DataCase{"imageOnly", {{"image/png", kPng}}, 1, std::nullopt},
        DataCase{"htmlOnly", {{"text/html", "<a href=\"http://x\">x</a>"}}, 1, std::nullopt},
        DataCase{"nothingOffered", {}, 1, std::nullopt},
        DataCase{"otherFormatRefused", {{"text/plain", "x"}}, 2, std::nullopt},
        DataCase{"fileFormatRefused", {{"text/uri-list", "file:///a\r\n"}}, 15, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct DropCase {
    const char* name;
    Formats formats;
    std::vector<std::string> rows;  // rows after the drop on an empty list
    std::vector<std::string> messages;
};
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(BookmarkDrop, DroppedTextIsAddedOrTheDropIsExplained) {
    LaunchbarRun run;
    DroppedData data(GetParam().formats);

    run.bar->list.OLEDragDrop(data);

    EXPECT_EQ(run.rows(), GetParam().rows);
    EXPECT_EQ(run.desktop().messages, GetParam().messages);
    for (const auto& caption : run.desktop().captions) EXPECT_EQ(caption, "Brevant");
}

INSTANTIATE_TEST_SUITE_P(
    Drops, BookmarkDrop,
    ::testing::Values(
        DropCase{"plainText", {{"text/plain", "http://www.x.com"}}, {"|x.com"}, {}},
        DropCase{"plainTextUtf16",
                 {{"text/plain;charset=utf-16", kLeBom + utf16(u"http://x.com")}},
                 {"/x.com"},
                 {}},
        DropCase{"plainTextLatin1",
                 {{"text/plain;charset=iso-8859-1", "http://caf\xE9.fr"}},
                 {"/caf\xC3\xA9.fr"},
                 {}},
        DropCase{"twoLinesOfText",
                 {{"text/plain", "http://www.a.com\r\nhttp://b.com\r\n"}},
                 {"|a.comhttp://b.com"},
                 {}},
        DropCase{"linkAsUriList",
                 {{"text/uri-list", "#title\r\nhttp://www.x.com/a\r\n"}},
                 {"|x.com/a"},
                 {}},
        DropCase{"linkAsMozUrl", {{"text/x-moz-url", utf16(u"http://x.com\nX")}}, {"/x.com"}, {}},
        DropCase{"linkedImage",
                 {{"image/png", kPng}, {"text/uri-list", "http://www.x.com/pic.png\r\n"}},
                 {"|x.com/pic.png"},
                 {}},
        DropCase{"filesAloneShowTheMessage",
                 {{"text/uri-list", "file:///home/u/a.txt\r\n"}},
                 {},
                 {kNoTextMessage}},
        DropCase{"imageOnly", {{"image/png", kPng}}, {}, {kNoTextMessage}},
        DropCase{"nothingOffered", {}, {}, {kNoTextMessage}},
        DropCase{"emptyText", {{"text/plain", ""}}, {}, {}},
        DropCase{"onlyLineBreaks", {{"text/plain", "\r\n"}}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BookmarkDrop, DropOnAFullListSaysItIsFull) {
    LaunchbarRun run(bookmark_tests::storedRows(60));
    auto text = DroppedData::text("http://x.com");
    DroppedData image(Formats{{"image/png", kPng}});

    run.bar->list.OLEDragDrop(text);
    run.bar->list.OLEDragDrop(image);

    EXPECT_EQ(run.rows().size(), 60u);
    EXPECT_EQ(run.desktop().messages, (std::vector<std::string>{kCapacityMessage, kNoTextMessage}));
}

TEST(BookmarkDrop, EachDropAppendsAfterTheRowsBefore) {
    LaunchbarRun run(bookmark_tests::Settings{{"0", "/old"}});
    auto first = DroppedData::text("http://a");
    DroppedData second(Formats{{"text/uri-list", "http://www.b\r\n"}});

    run.bar->list.OLEDragDrop(first);
    run.bar->list.OLEDragDrop(second);

    EXPECT_EQ(run.rows(), (std::vector<std::string>{"/old", "/a", "|b"}));
}

// A row dragged out offers, beside its text, the full address it stands for; dropped
// on the list again, it adds the same row.
TEST(BookmarkDragOut, OffersTheFullAddressBesideTheRowAndComesBackAsTheSameRow) {
    LaunchbarRun run(
        bookmark_tests::Settings{{"0", "|example.com/a"}, {"1", "/foo.org/b c"}, {"2", "notes"}});
    const std::vector<std::string> uriLists = {"http://www.example.com/a\r\n",
                                               "http://foo.org/b%20c\r\n", ""};
    for (int row = 0; row < 3; ++row) {
        const Formats offered = run.bar->list.dragFormats(row);
        ASSERT_FALSE(offered.empty());
        EXPECT_EQ(offered.front(),
                  (std::pair<std::string, std::string>("text/plain", run.rows()[row])));
        std::string uriList;
        for (const auto& [type, bytes] : offered)
            if (type == "text/uri-list") uriList = bytes;
        EXPECT_EQ(uriList, uriLists[row]) << "row " << row;
        DroppedData back(offered);
        run.bar->list.OLEDragDrop(back);
    }
    EXPECT_EQ(run.rows(), (std::vector<std::string>{"|example.com/a", "/foo.org/b c", "notes",
                                                    "|example.com/a", "/foo.org/b c", "notes"}));
}

constexpr const char* kNoAnswerMessage =
    "The program holding the clipboard did not answer, so nothing was pasted.";

struct PasteCase {
    const char* name;
    int rowsBefore;
    std::optional<std::string> clipboard;  // nothing: no text on the clipboard
    std::optional<std::string> entry;      // nothing: no row is added
    std::vector<std::string> messages;
    bool ownerHung = false;  // the program holding the clipboard does not answer
};
void PrintTo(const PasteCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(BookmarkPaste, ClipboardTextIsAddedLikeADrop) {
    const auto& c = GetParam();
    LaunchbarRun run(bookmark_tests::storedRows(c.rowsBefore));
    run.desktop().clipboard = c.clipboard;
    run.desktop().clipboardOwnerHung = c.ownerHung;

    run.command(&LaunchbarWindow::pasteFromClipboard);

    auto expected = bookmark_tests::numberedRows(c.rowsBefore);
    if (c.entry) expected.push_back(*c.entry);
    EXPECT_EQ(run.rows(), expected);
    EXPECT_EQ(run.desktop().messages, c.messages);
    EXPECT_EQ(run.desktop().clipboard, c.clipboard) << "pasting leaves the clipboard as it was";
}

const std::string kLongestRow = "https://long.test/" + std::string(1024 * 1024 - 18, 'x');
const std::string kTooLongMessage =
    "The text is longer than 1 MB, more than a row of the list holds; it was not added.";

INSTANTIATE_TEST_SUITE_P(
    Clipboards, BookmarkPaste,
    ::testing::Values(
        PasteCase{"wwwAddress", 2, "http://www.x.com", "|x.com", {}},
        PasteCase{"addressWithLineBreak", 0, "http://x.com/a\r\n", "/x.com/a", {}},
        PasteCase{"noText", 2, std::nullopt, std::nullopt, {}},
        PasteCase{"emptyText", 2, "", std::nullopt, {}},
        PasteCase{"onlyBlanks", 2, "  ", std::nullopt, {}},
        PasteCase{"fullListNoTextSaysNothing", 60, std::nullopt, std::nullopt, {}},
        PasteCase{"fullListWithText", 60, "http://x.com", std::nullopt, {kCapacityMessage}},
        // A row holds at most what --add hands over, 1 MB, however the text comes in.
        PasteCase{"asLongAsARowMayBe", 1, kLongestRow, kLongestRow, {}},
        PasteCase{"longerThanARowMayBe", 1, kLongestRow + "x", std::nullopt, {kTooLongMessage}},
        PasteCase{"ownerDidNotAnswer", 2, "http://x.com", std::nullopt, {kNoAnswerMessage}, true},
        PasteCase{"fullListOwnerDidNotAnswer",
                  60,
                  "http://x.com",
                  std::nullopt,
                  {kNoAnswerMessage},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
