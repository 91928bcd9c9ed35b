// Firefox's places.sqlite, read in the import's order and never written: databases made
// here with Firefox's tables (the columns the reader uses), a Firefox still writing to
// its log, another SQLite database, damaged ones.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bookmarks/firefox_places.h"

namespace bookmarks {
namespace {

namespace fs = std::filesystem;

class Places : public ::testing::Test {
protected:
    void SetUp() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = fs::temp_directory_path() / ("brevant-places-test-" + std::to_string(now));
        fs::create_directories(folder_);
        file_ = folder_ / "places.sqlite";
    }
    void TearDown() override {
        if (db_ != nullptr) sqlite3_close(db_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void open() { ASSERT_EQ(sqlite3_open(file_.c_str(), &db_), SQLITE_OK); }
    void run(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error != nullptr ? error : "") << "\n"
            << sql;
    }
    // Firefox's roots and, in an order the ids do not follow, links, folders and
    // separators: positions decide.
    void makeFirefoxDatabase() {
        open();
        run("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title TEXT);"
            "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER "
            "DEFAULT NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, guid TEXT);"
            "INSERT INTO moz_bookmarks VALUES"
            " (1, 2, NULL, 0, 0, '', 'root________'), (2, 2, NULL, 1, 0, 'menu', 'menu________'),"
            " (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, NULL, 1, 2, 'tags', "
            "'tags________'), (5, 2, NULL, 1, 3, 'unfiled', 'unfiled_____'),"
            " (6, 2, NULL, 1, 4, 'mobile', 'mobile______');"
            "INSERT INTO moz_places VALUES (1, 'https://menu.test/', ''),"
            " (2, 'https://toolbar-two.test/', ''), (3, 'https://toolbar-one.test/', ''),"
            " (4, 'https://work.test/', ''), (5, 'javascript:void(0)', ''),"
            " (6, 'place:sort=8&maxResults=10', ''), (7, 'https://other.test/', ''),"
            " (8, 'https://xn--bcher-kva.test/stra%C3%9Fe', ''), (9, 'https://tagged.test/', '');"
            "INSERT INTO moz_bookmarks VALUES"
            " (10, 1, 1, 2, 0, 'Menu', 'a'), (11, 1, 2, 3, 3, 'Two', 'b'),"
            " (12, 1, 3, 3, 0, 'One', 'c'), (13, 2, NULL, 3, 1, 'Work', 'd'),"
            " (14, 1, 4, 13, 0, 'Work link', 'e'), (15, 3, NULL, 3, 2, '', 'f'),"
            " (16, 1, 5, 2, 1, 'Bookmarklet', 'g'), (17, 1, 6, 5, 0, 'Most visited', 'h'),"
            " (18, 1, 7, 5, 1, 'Other', 'i'), (19, 1, 8, 13, 1, 'Bücher', 'j'),"
            " (20, 2, NULL, 4, 0, 'a tag', 'k'), (21, 1, 9, 20, 0, '', 'l');");
    }
    std::vector<std::string> all(const BrowserBookmarks& data, int* notOpenable = nullptr) {
        bool found = false;
        const ImportedAddresses imported = addressesIn(data, "", found);
        if (notOpenable != nullptr) *notOpenable = imported.notOpenable;
        return imported.addresses;
    }
    std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path folder_;
    fs::path file_;
    sqlite3* db_ = nullptr;
};

const std::vector<std::string> AllLinks{
    "https://toolbar-one.test/", "https://work.test/", "https://xn--bcher-kva.test/stra%C3%9Fe",
    "https://toolbar-two.test/", "https://menu.test/", "https://other.test/"};

TEST_F(Places, ReadsTheToolbarFirstThenMenuThenOtherEachInPositionOrder) {
    makeFirefoxDatabase();
    sqlite3_close(db_);
    db_ = nullptr;
    const std::string before = bytesOf(file_);
    const BrowserBookmarks data = readFirefoxPlaces(file_);
    ASSERT_EQ(data.problem, "");
    int notOpenable = 0;
    EXPECT_EQ(all(data, &notOpenable), AllLinks);
    EXPECT_EQ(notOpenable, 2);  // the bookmarklet and the place: query; tags are no folder
    bool found = false;
    EXPECT_EQ(
        addressesIn(data, "Toolbar/Work", found).addresses,
        (std::vector<std::string>{"https://work.test/", "https://xn--bcher-kva.test/stra%C3%9Fe"}));
    EXPECT_EQ(addressesIn(data, "bookmarks menu", found).addresses,
              (std::vector<std::string>{"https://menu.test/"}));
    EXPECT_EQ(topFolderNames(data), "Toolbar, Menu, Other");
    // Never written: the file as it was, nothing beside it.
    EXPECT_EQ(bytesOf(file_), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(Places, ReadsWhatAFirefoxStillRunningHasOnlyInItsLogAndLeavesItsFilesAlone) {
    makeFirefoxDatabase();
    // As Firefox holds it: a write-ahead log, an exclusive lock, the newest rows not yet
    // in the database file.
    run("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; PRAGMA locking_mode=EXCLUSIVE;");
    run("INSERT INTO moz_places VALUES (20, 'https://newest.test/', '');"
        "INSERT INTO moz_bookmarks VALUES (30, 1, 20, 3, 4, 'Newest', 'z');");
    ASSERT_GT(fs::file_size(fs::path(file_.string() + "-wal")), 0u);
    const std::string database = bytesOf(file_);
    const std::string log = bytesOf(file_.string() + "-wal");
    const BrowserBookmarks data = readFirefoxPlaces(file_);
    ASSERT_EQ(data.problem, "");
    std::vector<std::string> expected = AllLinks;
    expected.insert(expected.begin() + 4, "https://newest.test/");
    EXPECT_EQ(all(data), expected);
    EXPECT_EQ(bytesOf(file_), database);
    EXPECT_EQ(bytesOf(file_.string() + "-wal"), log);
}

TEST_F(Places, AFolderThatHoldsItselfIsWalkedOnce) {
    makeFirefoxDatabase();
    run("UPDATE moz_bookmarks SET parent = 13 WHERE id = 13;"
        "INSERT INTO moz_bookmarks VALUES (31, 2, NULL, 31, 0, 'Loop', 'y');");
    const BrowserBookmarks data = readFirefoxPlaces(file_);
    EXPECT_EQ(data.problem, "");
    EXPECT_EQ(all(data),
              (std::vector<std::string>{"https://toolbar-one.test/", "https://toolbar-two.test/",
                                        "https://menu.test/", "https://other.test/"}));
}

struct BadCase {
    const char* what;
    std::string problem;  // a part of it
};
class BadPlaces : public Places, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadPlaces, SayWhyInAClauseAndGiveNoLink) {
    const std::string what = GetParam().what;
    if (what == "another database") {
        open();
        run("CREATE TABLE cookies (id INTEGER, host TEXT); INSERT INTO cookies VALUES (1, 'a');");
    } else if (what == "damaged pages") {
        makeFirefoxDatabase();
        run("INSERT INTO moz_places SELECT id + 100, url || id, '' FROM moz_places;"
            "INSERT INTO moz_places SELECT id + 1000, url || id, '' FROM moz_places;");
        sqlite3_close(db_);
        db_ = nullptr;
        std::string bytes = bytesOf(file_);
        for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = char(0xA5);
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
    } else if (what == "only the header") {
        std::ofstream(file_, std::ios::binary) << std::string("SQLite format 3\0garbage", 23);
    } else if (what == "missing columns") {
        open();
        run("CREATE TABLE moz_places (id INTEGER); CREATE TABLE moz_bookmarks (id INTEGER);");
    }
    const BrowserBookmarks data = readFirefoxPlaces(file_);
    EXPECT_NE(data.problem.find(GetParam().problem), std::string::npos)
        << what << ": " << data.problem;
    EXPECT_EQ(data.problem.find('\n'), std::string::npos);
    EXPECT_TRUE(data.links.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPlaces,
    ::testing::Values(BadCase{"another database", "not Firefox's places.sqlite"},
                      BadCase{"damaged pages", "cannot be read as Firefox's places.sqlite"},
                      BadCase{"only the header", "cannot be read as Firefox's places.sqlite"},
                      BadCase{"missing columns", "no such column"}));

}  // namespace
}  // namespace bookmarks
