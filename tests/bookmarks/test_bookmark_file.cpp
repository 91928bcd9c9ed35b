// Bookmark files in and out: what the reader takes from the bookmark files browsers
// write (their own exports, kept in fixtures/) and from hand-made variants, and the
// exact file the writer makes of the list.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_import.h"
#include "test_fixtures.h"

using bookmarks::BookmarkFileKind;
using bookmarks::readBookmarkFile;
using bookmarks::writeBookmarkFile;

namespace {

using Addresses = std::vector<std::string>;

struct ReadCase {
    const char* name;
    std::string bytes;
    BookmarkFileKind kind;
    Addresses addresses;
    int notOpenable;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

std::string fixture(std::string_view name) {
    return std::string(bookmark_fixtures::fixture(name));
}

// A bookmark file's head as Chromium, Edge and Firefox write it, before the first <DL>.
const std::string Head =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n";

std::string latin1Head(const char* label) {
    return std::string(
               "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
               "CONTENT=\"text/html; charset=") +
           label + "\">\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n";
}

class BookmarkFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BookmarkFileRead, YieldsTheOpenableAddressesInTheFilesOrder) {
    const ReadCase& c = GetParam();
    const bookmarks::ImportedAddresses read = readBookmarkFile(c.bytes);
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.addresses, c.addresses);
    EXPECT_EQ(read.notOpenable, c.notOpenable);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BookmarkFileRead,
    ::testing::Values(
        // Firefox ESR 153's own export (fixtures/README.md): LF, entities in HREF
        // (&amp; &#39;), a lower-case <meta> over two lines, an <HR> with the next <DT>
        // on its line, ICON and ICON_URI, TAGS, SHORTCUTURL, a place: query and a
        // bookmarklet, folders three deep, the file ending in </DL> without <p>.
        ReadCase{"firefoxExport",
                 fixture("firefox-153esr-export.html"),
                 BookmarkFileKind::Netscape,
                 {"https://example.test/menu?a=1&b=2",
                  "http://www.xn--bcher-kva.test/stra%C3%9Fe?q=%C3%BC",
                  "http://xn--wgv71a.test/%E6%9D%B1%E4%BA%AC", "ftp://files.example.test/pub/",
                  "mailto:someone@example.test", "file:///home/user/notes.txt",
                  "https://www.example.test/it's", "http://www.example.test/"},
                 2},
        // Chromium 156's own export of the same bookmarks after its first-run import:
        // CR LF, a raw '&' and a raw '\'' in HREF, the bar first, an "Imported" folder.
        ReadCase{"chromiumExport",
                 fixture("chromium-156-export.html"),
                 BookmarkFileKind::Netscape,
                 {"https://www.example.test/it's", "http://www.example.test/",
                  "https://example.test/menu?a=1&b=2",
                  "http://www.xn--bcher-kva.test/stra%C3%9Fe?q=%C3%BC",
                  "http://xn--wgv71a.test/%E6%9D%B1%E4%BA%AC", "ftp://files.example.test/pub/",
                  "mailto:someone@example.test", "file:///home/user/notes.txt"},
                 1},
        // The file both browsers were given: non-ASCII hosts and paths as typed.
        ReadCase{"nonAsciiHostsAndPaths",
                 fixture("browser-input.html"),
                 BookmarkFileKind::Netscape,
                 {"https://example.test/menu?a=1&b=2", "http://www.bücher.test/straße?q=ü",
                  "http://日本.test/東京", "ftp://files.example.test/pub/",
                  "mailto:someone@example.test", "file:///home/user/notes.txt",
                  "https://www.example.test/it's", "http://www.example.test/"},
                 2},
        ReadCase{"edgeLike",
                 "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<!-- This is an automatically generated "
                 "file.\r\n     It will be read and overwritten.\r\n     DO NOT EDIT! -->\r\n"
                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
                 "<TITLE>Bookmarks</TITLE>\r\n<H1>Bookmarks</H1>\r\n<DL><p>\r\n"
                 "    <DT><H3 ADD_DATE=\"1\" LAST_MODIFIED=\"2\" "
                 "PERSONAL_TOOLBAR_FOLDER=\"true\">Favorites bar</H3>\r\n    <DL><p>\r\n"
                 "        <DT><A HREF=\"https://www.bing.test/\" ADD_DATE=\"1\" "
                 "ICON=\"data:image/png;base64,iVBORw0KGgo=\">Bing</A>\r\n    </DL><p>\r\n"
                 "    <DT><H3 ADD_DATE=\"1\">Other favorites</H3>\r\n    <DL><p>\r\n"
                 "        <DT><A HREF=\"edge://settings/\" ADD_DATE=\"1\">Settings</A>\r\n"
                 "        <DT><A HREF=\"https://learn.test/a?b=1&c=2\" ADD_DATE=\"1\">Learn</A>\r\n"
                 "    </DL><p>\r\n</DL><p>\r\n",
                 BookmarkFileKind::Netscape,
                 {"https://www.bing.test/", "https://learn.test/a?b=1&c=2"},
                 1},
        ReadCase{
            "safariLike",
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n\t<HTML>\n\t<META HTTP-EQUIV=\"Content-Type\""
            " CONTENT=\"text/html; charset=UTF-8\">\n\t<Title>Bookmarks</Title>\n\t<H1>"
            "Bookmarks</H1>\n\t<DT><H3 FOLDED>Favorites</H3>\n\t<DL><p>\n\t\t<DT><A "
            "HREF=\"https://www.apple.test/\">Apple</A>\n\t</DL><p>\n\t<DT><H3 FOLDED "
            "id=\"com.apple.ReadingList\">Reading List</H3>\n\t<DL><p>\n\t\t<DT><A "
            "HREF=\"http://news.test/story\">Story</A>\n\t\t<DD>A <b>good</b> read\n"
            "\t</DL><p>\n</HTML>\n",
            BookmarkFileKind::Netscape,
            {"https://www.apple.test/", "http://news.test/story"},
            0},
        ReadCase{"lowerCaseTagsAndAnyQuoting",
                 "<!doctype netscape-bookmark-file-1>\n<dl><p>\n"
                 "<dt><a href=http://unquoted.test/x add_date=1>Unquoted</a>\n"
                 "<dt><a HREF='https://single.test/?q=\"x\"'>Single</a>\n"
                 "<DT><A\n  HREF\n  =\n  \"http://split.test/\"\n>Split over lines</A>\n"
                 "<dt><A hReF=\"HTTPS://MIXED.test/\" href=\"http://second.test/\">Mixed</A>\n"
                 "<dt><a name=\"anchor\">No address: not a link</a>\n"
                 "<dt><a href=\"\">Empty address</a>\n"
                 "<dt><a href=\"  http://padded.test/  \">Padded</a>\n"
                 "<dt><a/href=\"http://slash.test/\">Slash</a>\n"
                 "<dt><a href=\"http://wrapped.test/a\r\n\tb\">Wrapped</a>\n</dl>\n",
                 BookmarkFileKind::Netscape,
                 {"http://unquoted.test/x", "https://single.test/?q=\"x\"", "http://split.test/",
                  "HTTPS://MIXED.test/", "http://padded.test/", "http://slash.test/",
                  "http://wrapped.test/ab"},
                 1},
        ReadCase{"entities",
                 Head + "<DL><p>\n"
                        "<DT><A HREF=\"http://a.test/?x=1&amp;y=2&AMP;z=3\">amp</A>\n"
                        "<DT><A HREF=\"http://b.test/&lt;&gt;&quot;&#39;&apos;\">named</A>\n"
                        "<DT><A HREF=\"http://c.test/&#38;&#x26;&#X2F;&#47\">numeric</A>\n"
                        "<DT><A HREF=\"http://&#x65E5;&#26412;.test/&#x1F600;\">non-ASCII</A>\n"
                        "<DT><A HREF=\"http://d.test/?a&copy=1&b&foo;&#;&#xZ\">raw &amp;</A>\n"
                        "<DT><A HREF=\"http://e.test/&#0;&#x110000;&#xD800;&#150;\">bad</A>\n"
                        "<DT><A HREF=\"&#104;ttp://f.test/\">encoded scheme</A>\n"
                        "<DT><A HREF=\"http://g.test/&nbsp;x\">nbsp</A>\n</DL><p>\n",
                 BookmarkFileKind::Netscape,
                 {"http://a.test/?x=1&y=2&z=3", "http://b.test/<>\"''", "http://c.test/&&//",
                  "http://日本.test/😀", "http://d.test/?a&copy=1&b&foo;&#;&#xZ",
                  "http://e.test/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xE2\x80\x93",
                  "http://f.test/", "http://g.test/\xC2\xA0x"},
                 0},
        ReadCase{"latin1Meta",
                 latin1Head("ISO-8859-1") +
                     "<DT><A HREF=\"http://caf\xE9.test/\x80\">Caf\xE9</A>\n</DL><p>\n",
                 BookmarkFileKind::Netscape,
                 {"http://café.test/€"},
                 0},
        ReadCase{"windows1252MetaCharsetAttribute",
                 "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<meta charset='windows-1252'>\n<DL><p>\n"
                 "<DT><A HREF=\"http://na\xEFve.test/\">x</A>\n</DL><p>\n",
                 BookmarkFileKind::Netscape,
                 {"http://naïve.test/"},
                 0},
        ReadCase{"latin1BytesWithoutMeta",
                 "<DL><p>\n<DT><A HREF=\"http://caf\xE9.test/\">x</A>\n"
                 "<DT><A HREF=\"http://café.test/\">utf-8</A>\n</DL><p>\n",
                 BookmarkFileKind::Netscape,
                 {"http://café.test/", "http://café.test/"},
                 0},
        ReadCase{"utf8MarkOutweighsLatin1Meta",
                 "\xEF\xBB\xBF" + latin1Head("iso-8859-1") +
                     "<DT><A HREF=\"http://café.test/\">x</A>\n</DL><p>\n",
                 BookmarkFileKind::Netscape,
                 {"http://café.test/"},
                 0},
        ReadCase{"notOpenableSchemes",
                 Head + "<DL><p>\n"
                        "<DT><A HREF=\"javascript:(function(){alert(1&lt;2)})()\">Bookmarklet</A>\n"
                        "<DT><A HREF=\"place:parent=toolbar_____&amp;sort=12\">Recent</A>\n"
                        "<DT><A HREF=\"data:text/html,hi\">data</A>\n"
                        "<DT><A HREF=\"about:config\">about</A>\n"
                        "<DT><A HREF=\"chrome://settings/\">chrome</A>\n"
                        "<DT><A HREF=\"www.no-scheme.test\">www</A>\n"
                        "<DT><A HREF=\"no-scheme.test\">bare host</A>\n"
                        "<DT><A HREF=\"mailto:a@b.test\">mail</A>\n"
                        "<DT><A HREF=\"FTP://files.test/\">ftp</A>\n</DL><p>\n",
                 BookmarkFileKind::Netscape,
                 // "www." is an address, as a launch reads it: it is completed.
                 {"http://www.no-scheme.test", "mailto:a@b.test", "FTP://files.test/"},
                 6},
        ReadCase{"duplicatesAreKeptForTheListToDecide",
                 Head + "<DL><p>\n<DT><A HREF=\"http://www.a.test/\">1</A>\n<DT><H3>F</H3>\n"
                        "<DL><p>\n<DT><A HREF=\"http://www.a.test/\">2</A>\n</DL><p>\n</DL><p>\n",
                 BookmarkFileKind::Netscape,
                 {"http://www.a.test/", "http://www.a.test/"},
                 0},
        ReadCase{"commentsAndTextAreNotLinks",
                 Head + "<DL><p>\n<!-- <DT><A HREF=\"http://hidden.test/\">x</A> -->\n"
                        "<DT><A HREF=\"http://a.test/\">a < b <3 <> </A>\n"
                        "<DD>See <http://not-a-tag.test/>\n"
                        "<DT><A HREF=\"http://b.test/\">b</A>\n</DL><p>\n",
                 BookmarkFileKind::Netscape,
                 {"http://a.test/", "http://b.test/"},
                 0},
        ReadCase{"cutInsideTheIconOfTheLastLink",
                 Head + "<DL><p>\n<DT><A HREF=\"http://a.test/\">a</A>\n"
                        "<DT><A HREF=\"http://b.test/\" ICON=\"data:image/png;base64,iVBO",
                 BookmarkFileKind::Netscape,
                 {"http://a.test/", "http://b.test/"},
                 0},
        ReadCase{"cutInsideAnAddress",
                 Head + "<DL><p>\n<DT><A HREF=\"http://a.test/\">a</A>\n<DT><A HREF=\"http://b.te",
                 BookmarkFileKind::Netscape,
                 {"http://a.test/"},
                 0},
        ReadCase{"cutInsideAnUnquotedAddress",
                 Head + "<DL><p>\n<DT><A HREF=\"http://a.test/\">a</A>\n<DT><A HREF=http://b.test/",
                 BookmarkFileKind::Netscape,
                 {"http://a.test/"},
                 0},
        ReadCase{"cutRightAfterTheTagName",
                 Head + "<DL><p>\n<DT><A HREF=\"http://a.test/\">a</A>\n<DT><A",
                 BookmarkFileKind::Netscape,
                 {"http://a.test/"},
                 0},
        ReadCase{"cutInsideAComment",
                 Head + "<DL><p>\n<DT><A HREF=\"http://a.test/\">a</A>\n<!-- <A HREF=\"http://b",
                 BookmarkFileKind::Netscape,
                 {"http://a.test/"},
                 0},
        ReadCase{"emptyFile", "", BookmarkFileKind::PlainText, {}, 0},
        ReadCase{"blanksOnly", " \r\n\t\n\n  ", BookmarkFileKind::PlainText, {}, 0},
        ReadCase{"plainTextList",
                 "  http://www.a.test/x  \r\n\r\n\thttps://b.test/\t\nwww.c.test\n"
                 "javascript:void(0)\nmailto:d@e.test\nfile:///etc/hosts\nftp://f.test",
                 BookmarkFileKind::PlainText,
                 {"http://www.a.test/x", "https://b.test/", "http://www.c.test", "mailto:d@e.test",
                  "file:///etc/hosts", "ftp://f.test"},
                 1},
        ReadCase{"plainTextOldMacLineEnds",
                 "http://a.test/\rhttp://b.test/\r\r",
                 BookmarkFileKind::PlainText,
                 {"http://a.test/", "http://b.test/"},
                 0},
        ReadCase{"plainTextLatin1AndUtf8Lines",
                 "\xEF\xBB\xBFhttp://caf\xE9.test/\nhttp://café.test/x\n",
                 BookmarkFileKind::PlainText,
                 {"http://café.test/", "http://café.test/x"},
                 0},
        ReadCase{"plainTextUtf16WithItsMark",
                 std::string("\xFF\xFEh\0t\0t\0p\0:\0/\0/\0\xE9\0.\0t\0e\0s\0t\0\n\0"
                             "x\0\n\0",
                             34),
                 BookmarkFileKind::PlainText,
                 {"http://é.test"},
                 1},
        ReadCase{"aPictureIsNotText",
                 std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20),
                 BookmarkFileKind::NotText,
                 {},
                 0}));

// An export of a long-lived profile carries favicons of any size as data addresses.
TEST(BookmarkFileIcons, AFiveMegabyteIconIsSkippedWholeAndTheLinksAroundItAreKept) {
    const std::string icon = "data:image/png;base64," + std::string(5 * 1024 * 1024, 'Q');
    std::string file = Head + "<DL><p>\n<DT><A HREF=\"http://before.test/\">b</A>\n";
    file += "<DT><A HREF=\"http://big.test/\" ADD_DATE=\"1\" ICON=\"" + icon + "\">Big</A>\n";
    file += "<DT><A ICON=\"" + icon + "\" HREF=\"http://after.test/\">Icon first</A>\n</DL><p>\n";

    const auto read = readBookmarkFile(file);
    EXPECT_EQ(read.addresses,
              (Addresses{"http://before.test/", "http://big.test/", "http://after.test/"}));

    // The same file cut in the middle of the second icon: what came before it is kept.
    const std::size_t cut = file.rfind(icon) + icon.size() / 2;
    EXPECT_EQ(readBookmarkFile(std::string_view(file).substr(0, cut)).addresses,
              (Addresses{"http://before.test/", "http://big.test/"}));
}

// Entities are decoded in one pass: a run of '&' without a ';' reads in about the time
// of any other text of its size (reading on to the next ';' at each '&' took seconds
// for a megabyte, and minutes for the 16 MB an import takes).
TEST(BookmarkFileEntities, ARunOfAmpersandsWithoutSemicolonsIsReadInOnePass) {
    std::string href = "http://a.test/";
    for (int i = 0; i < 1000 * 1000; ++i) href += "&a";
    const std::string file = Head + "<DL><p>\n<DT><A HREF=\"" + href + "\">A</A>\n;\n";

    const auto started = std::chrono::steady_clock::now();
    const auto read = readBookmarkFile(file);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::seconds(2))
        << "2 MB of \"&a\" took " << std::chrono::duration<double>(took).count() << " s";
    EXPECT_EQ(read.tooLong, 1) << "2 MB is longer than a row may be";
}

// No address longer than a row may be (what --add hands over at most) is taken,
// whichever file brings it; it is counted as skipped.
TEST(BookmarkFileLongAddress, AnAddressLongerThanARowIsSkippedAndCounted) {
    const std::string longest = "http://a.test/" + std::string(1024 * 1024 - 14, 'x');
    const std::string tooLong = longest + "x";
    for (const std::string& file : {Head + "<DL><p>\n<DT><A HREF=\"" + tooLong +
                                        "\">A</A>\n<DT><A HREF=\"" + longest + "\">B</A>\n",
                                    tooLong + "\n" + longest + "\n"}) {
        const auto read = readBookmarkFile(file);
        EXPECT_EQ(read.addresses, Addresses{longest});
        EXPECT_EQ(read.tooLong, 1);
        EXPECT_EQ(read.notOpenable, 0);
    }
}

// --- the writer ---------------------------------------------------------------

TEST(BookmarkFileWrite, WritesTheHeadOneLinkALineAndTheEnd) {
    EXPECT_EQ(writeBookmarkFile({"|a.test/x", "/b.test"}, 1700000000),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
              "<TITLE>Bookmarks</TITLE>\n"
              "<H1>Bookmarks</H1>\n"
              "<DL><p>\n"
              "    <DT><A HREF=\"http://www.a.test/x\" ADD_DATE=\"1700000000\">"
              "http://www.a.test/x</A>\n"
              "    <DT><A HREF=\"http://b.test\" ADD_DATE=\"1700000000\">http://b.test</A>\n"
              "</DL><p>\n");
    EXPECT_EQ(writeBookmarkFile({}, 0),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
              "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n</DL><p>\n");
}

struct WriteCase {
    const char* name;
    std::string row;
    std::string line;  // the link's line, without its indent and line end; "" for none
};
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class BookmarkFileWriteRow : public ::testing::TestWithParam<WriteCase> {};

TEST_P(BookmarkFileWriteRow, IsWrittenAsItsFullAddressEscaped) {
    const WriteCase& c = GetParam();
    const std::string file = writeBookmarkFile({c.row}, 42);
    const std::string before = "<DL><p>\n";
    const std::size_t start = file.find(before) + before.size();
    const std::string links =
        file.substr(start, file.size() - start - std::string("</DL><p>\n").size());
    EXPECT_EQ(links, c.line.empty() ? "" : "    " + c.line + "\n");
}

const std::string LongPath(2000 - std::string("|long.test/").size(), 'p');

INSTANTIATE_TEST_SUITE_P(
    Rows, BookmarkFileWriteRow,
    ::testing::Values(
        WriteCase{"wwwMarker", "|a.test/x",
                  "<DT><A HREF=\"http://www.a.test/x\" ADD_DATE=\"42\">http://www.a.test/x</A>"},
        WriteCase{"httpMarker", "/a.test",
                  "<DT><A HREF=\"http://a.test\" ADD_DATE=\"42\">http://a.test</A>"},
        WriteCase{"otherScheme", "https://a.test/",
                  "<DT><A HREF=\"https://a.test/\" ADD_DATE=\"42\">https://a.test/</A>"},
        WriteCase{"markerFurtherOnStays", "ftp://a.test/|/x",
                  "<DT><A HREF=\"ftp://a.test/|/x\" ADD_DATE=\"42\">ftp://a.test/|/x</A>"},
        // What a double-click opens, as a browser writes it: the opener gets
        // "http://www." before a "www." row, the browser encodes what may not stand in
        // an address and drops tabs and line breaks.
        WriteCase{"wwwShorthandAsTheOpenerGetsIt", "www.example.net/some page",
                  "<DT><A HREF=\"http://www.example.net/some%20page\" "
                  "ADD_DATE=\"42\">http://www.example.net/some%20page</A>"},
        WriteCase{"ftpShorthand", "ftp.example.net/pub",
                  "<DT><A HREF=\"ftp://ftp.example.net/pub\" "
                  "ADD_DATE=\"42\">ftp://ftp.example.net/pub</A>"},
        WriteCase{"newsAddress", "news:comp.lang.c",
                  "<DT><A HREF=\"news:comp.lang.c\" ADD_DATE=\"42\">news:comp.lang.c</A>"},
        WriteCase{"sshAddress", "ssh://host.example/",
                  "<DT><A HREF=\"ssh://host.example/\" ADD_DATE=\"42\">ssh://host.example/</A>"},
        WriteCase{"quoteAndAnglesEncodedAmpersandEscaped", "/a.test/?q=\"x\"&r=<y>",
                  "<DT><A HREF=\"http://a.test/?q=%22x%22&amp;r=%3Cy%3E\" "
                  "ADD_DATE=\"42\">http://a.test/?q=%22x%22&amp;r=%3Cy%3E</A>"},
        WriteCase{"entityLookalikeIsEscaped", "|a.test/&amp;",
                  "<DT><A HREF=\"http://www.a.test/&amp;amp;\" "
                  "ADD_DATE=\"42\">http://www.a.test/&amp;amp;</A>"},
        WriteCase{"nonAsciiEncodedButTheHostName", "|bücher.test/straße",
                  "<DT><A HREF=\"http://www.bücher.test/stra%C3%9Fe\" "
                  "ADD_DATE=\"42\">http://www.bücher.test/stra%C3%9Fe</A>"},
        WriteCase{"notUtf8ReadAsWindows1252", "/caf\xE9.test",
                  "<DT><A HREF=\"http://café.test\" ADD_DATE=\"42\">http://café.test</A>"},
        WriteCase{"tabAndLineBreakDropped", "/a.test/x\ny\tz",
                  "<DT><A HREF=\"http://a.test/xyz\" ADD_DATE=\"42\">http://a.test/xyz</A>"},
        WriteCase{"twoThousandCharacters", "|long.test/" + LongPath,
                  "<DT><A HREF=\"http://www.long.test/" + LongPath + "\" ADD_DATE=\"42\">" +
                      "http://www.long.test/" + LongPath + "</A>"},
        // Rows the desktop would not open as an address are left out: a bare host name
        // (a file's name to the opener), words, a browser's own script.
        WriteCase{"bareHostLeftOut", "example.com", ""},
        WriteCase{"wordsLeftOut", "notes about nothing", ""},
        WriteCase{"scriptLeftOut", "javascript:alert(1)", ""},
        WriteCase{"emptyRowLeftOut", "", ""}));

// What the writer makes, the reader takes back: an export imported into an empty list
// gives a row for every address written, in the same order, each opening what its
// row opened (exported again, the same file).
TEST(BookmarkFileWrite, ReadingTheWrittenFileGivesEveryRowBackOpeningTheSame) {
    const std::vector<std::string> rows{
        "|a.test/x",
        "/b.test/?q=\"1\"&r=<2>",
        "https://c.test/ü",
        "mailto:x@y.test",
        "|long.test/" + LongPath,
        "www.example.net/some page",
        "news:comp.lang.c",
        "ssh://host.example/",
        "magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a",
        "/tab.test/a\tb",
        "notes about nothing",
        "example.com",
        "/b.test/?q=\"1\"&r=<2>"};
    const std::string written = writeBookmarkFile(rows, 1);
    const auto read = readBookmarkFile(written);
    EXPECT_EQ(read.kind, BookmarkFileKind::Netscape);
    EXPECT_EQ(read.notOpenable, 0);
    const auto plan = bookmarks::planImport({}, 60, read);
    EXPECT_EQ(plan.added, 10) << "every row written but the repeated one";
    std::vector<std::string> once = rows;
    once.pop_back();
    EXPECT_EQ(writeBookmarkFile(plan.rows, 1), writeBookmarkFile(once, 1));
}

}  // namespace
