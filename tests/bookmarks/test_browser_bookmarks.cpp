// A browser's own bookmark data: Chromium's Bookmarks read in the import's order, one
// folder picked, broken files told; and where each browser keeps its default profile's
// data, on Linux and on Windows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bookmarks/browser_bookmarks.h"
#include "bookmarks/browser_profiles.h"
#include "bookmarks/firefox_places.h"
#include "commands/import_browser.h"

namespace bookmarks {
namespace {

namespace fs = std::filesystem;

// Shaped as Chromium writes it: the bar holds a folder in a folder; "other" comes before
// "bookmark_bar" in the file, yet the bar is read first; a bookmarklet, a link without
// an address and a "chrome:" page are no web addresses; non-ASCII in names and in an
// address; an unknown root and node type are left alone.
constexpr std::string_view ChromiumFile = R"json({
   "checksum": "0123",
   "roots": {
      "other": { "children": [
         { "name": "Other one", "type": "url", "url": "https://other.test/" },
         { "name": "Settings", "type": "url", "url": "chrome://settings/" } ],
         "name": "Other bookmarks", "type": "folder" },
      "bookmark_bar": { "children": [
         { "name": "Bar one", "type": "url", "url": "https://bar-one.test/" },
         { "children": [
            { "name": "Reports", "type": "url", "url": "https://work.test/r?a=1&b=2" },
            { "children": [ { "name": "Deep", "type": "url", "url": "http://deep.test/x" } ],
              "name": "Deeper", "type": "folder" },
            { "children": [], "name": "Empty", "type": "folder" } ],
           "name": "Work", "type": "folder" },
         { "name": "Bookmarklet", "type": "url", "url": "javascript:alert(1)" },
         { "name": "No address", "type": "url" },
         { "name": "Something new", "type": "separator" },
         { "name": "Bücher", "type": "url", "url": "https://xn--bcher-kva.test/stra%C3%9Fe" } ],
         "name": "Bookmarks bar", "type": "folder" },
      "synced": { "children": [ { "name": "Phone", "type": "url", "url": "https://phone.test/" } ],
         "name": "Mobile bookmarks", "type": "folder" },
      "workspaces": { "children": [ { "type": "url", "url": "https://never.test/" } ] }
   },
   "version": 1
})json";

TEST(ChromiumBookmarks, ReadsTheBarFirstThenOtherThenMobileEachInOrder) {
    const BrowserBookmarks data = readChromiumBookmarks(ChromiumFile);
    ASSERT_EQ(data.problem, "");
    bool found = false;
    const ImportedAddresses all = addressesIn(data, "", found);
    EXPECT_TRUE(found);
    EXPECT_EQ(all.addresses, (std::vector<std::string>{
                                 "https://bar-one.test/", "https://work.test/r?a=1&b=2",
                                 "http://deep.test/x", "https://xn--bcher-kva.test/stra%C3%9Fe",
                                 "https://other.test/", "https://phone.test/"}));
    EXPECT_EQ(all.notOpenable, 3);  // the bookmarklet, the link without address, chrome:
}

struct FolderCase {
    std::string folder;
    bool found;
    std::vector<std::string> addresses;
};
class ChromiumFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ChromiumFolder, TakesOneFolderWithWhatItHolds) {
    const FolderCase& c = GetParam();
    bool found = false;
    const ImportedAddresses picked =
        addressesIn(readChromiumBookmarks(ChromiumFile), c.folder, found);
    EXPECT_EQ(found, c.found) << c.folder;
    EXPECT_EQ(picked.addresses, c.addresses) << c.folder;
}

const std::vector<std::string> InWork{"https://work.test/r?a=1&b=2", "http://deep.test/x"};
INSTANTIATE_TEST_SUITE_P(
    Folders, ChromiumFolder,
    ::testing::Values(FolderCase{"Toolbar/Work", true, InWork},
                      // The roots by the browsers' own names too, letters in any case; blanks and
                      // slashes around the parts do not matter.
                      FolderCase{"bookmarks bar/work", true, InWork},
                      FolderCase{" /Toolbar / Work/ ", true, InWork},
                      FolderCase{"Toolbar/Work/Deeper", true, {"http://deep.test/x"}},
                      FolderCase{"Other", true, {"https://other.test/"}},
                      FolderCase{"Other bookmarks", true, {"https://other.test/"}},
                      FolderCase{"Mobile", true, {"https://phone.test/"}},
                      // A folder that exists but is empty is found; one that does not is not.
                      FolderCase{"Toolbar/Work/Empty", true, {}},
                      FolderCase{"Toolbar/Play", false, {}}, FolderCase{"Menu", false, {}},
                      FolderCase{"Work", false, {}}));

TEST(ChromiumBookmarks, NamesTheTopFoldersThatHoldLinks) {
    EXPECT_EQ(topFolderNames(readChromiumBookmarks(ChromiumFile)), "Toolbar, Other, Mobile");
}

struct BrokenCase {
    std::string bytes;
    std::string problem;  // a part of it
};
class BrokenChromiumFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenChromiumFile, SaysWhatItIsAndGivesNoLink) {
    const BrowserBookmarks data = readChromiumBookmarks(GetParam().bytes);
    EXPECT_NE(data.problem.find(GetParam().problem), std::string::npos) << data.problem;
    EXPECT_TRUE(data.links.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenChromiumFile,
    ::testing::Values(
        // Cut short, as a copy taken while Chromium writes it may be.
        BrokenCase{std::string(ChromiumFile.substr(0, ChromiumFile.size() / 2)), "broken JSON"},
        BrokenCase{"{\"roots\": {\"bookmark_bar\": {\"children\": [\xff]}}}", "broken JSON"},
        BrokenCase{"{\"name\": \"a settings file\"}", "not Chromium's Bookmarks"},
        BrokenCase{"{\"roots\": []}", "not Chromium's Bookmarks"},
        // Firefox's own backup (Library, Backup): what to import instead.
        BrokenCase{R"({"guid": "root________", "title": "", "children": []})",
                   "brevant --import firefox"},
        // Nested past any folder: read without a deep stack, the depth left out.
        BrokenCase{"{\"roots\": " + std::string(200000, '[') + std::string(200000, ']') + "}",
                   "not Chromium's Bookmarks"}));

TEST(ChromiumBookmarks, IsToldFromOtherTextByItsFirstCharacter) {
    EXPECT_TRUE(looksLikeJsonObject("\xEF\xBB\xBF \r\n{\"roots\""));
    EXPECT_FALSE(looksLikeJsonObject("<!DOCTYPE NETSCAPE-Bookmark-file-1>"));
    EXPECT_FALSE(looksLikeJsonObject("https://a.test/\n"));
    EXPECT_FALSE(looksLikeJsonObject(""));
}

// --import tells a file's kind by its first bytes, whatever its name.
TEST(BrowserData, IsToldByContentAndOtherBrowsersDataSaysWhatToDo) {
    using Outcome = commands::BrowserImport::Outcome;
    struct Case {
        std::string bytes;
        Outcome outcome;
        std::string problem;  // a part of it
    };
    const std::vector<Case> cases{
        {std::string(ChromiumFile), Outcome::Read, ""},
        {"<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>", Outcome::NotBrowserData, ""},
        {"https://a.test/\n", Outcome::NotBrowserData, ""},
        {std::string("mozLz40\0\x10\x20", 10), Outcome::Failed, "brevant --import firefox"},
        {"bplist00\xd1\x01\x02", Outcome::Failed, "Safari"},
        // Standard input: SQLite reads files only.
        {std::string("SQLite format 3\0\x10", 17), Outcome::Failed, "give its file's name"},
    };
    for (const Case& c : cases) {
        const commands::BrowserImport read = commands::importBrowserBytes(c.bytes, std::nullopt);
        EXPECT_EQ(read.outcome, c.outcome) << c.bytes.substr(0, 20);
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
    }
    const commands::BrowserImport picked =
        commands::importBrowserBytes(std::string(ChromiumFile), "Toolbar/Work/Deeper");
    EXPECT_EQ(picked.imported.addresses, std::vector<std::string>{"http://deep.test/x"});
}

// A home of the test's own with files written in it.
class ProfileHome : public ::testing::Test {
protected:
    void SetUp() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        root_ = fs::temp_directory_path() / ("brevant-profiles-" + std::to_string(now));
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    void write(const std::string& relative, const std::string& text = "x") {
        const fs::path file = root_ / fs::path(relative);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    UserFolders linuxHome() const {
        UserFolders folders;
        folders.home = root_;
        folders.config = root_ / ".config";
        return folders;
    }
    UserFolders windowsHome() const {
        UserFolders folders;
        folders.windows = true;
        folders.roaming = root_ / "Roaming";
        folders.local = root_ / "Local";
        return folders;
    }
    std::string found(Browser browser, const UserFolders& folders) const {
        const ProfileData data = findProfileData(browser, folders);
        if (data.file.empty()) return "none: " + data.problem;
        return fs::relative(fs::path(data.file.native()), root_).generic_string();
    }
    fs::path root_;
};

TEST_F(ProfileHome, FirefoxTakesTheInstallsDefaultThenTheDefaultProfileThenTheOnlyOne) {
    const std::string profiles =
        "[Profile1]\nName=other\nIsRelative=1\nPath=b.other\nDefault=1\n\n"
        "[Profile0]\nName=default-esr\nIsRelative=1\nPath=a.default-esr\n\n"
        "[General]\nStartWithLastProfile=1\nVersion=2\n";
    write(".config/mozilla/firefox/profiles.ini", profiles);
    write(".config/mozilla/firefox/b.other/places.sqlite");
    write(".config/mozilla/firefox/a.default-esr/places.sqlite");
    EXPECT_EQ(found(Browser::Firefox, linuxHome()),
              ".config/mozilla/firefox/b.other/places.sqlite");
    // The install's own default (installs.ini, CR LF lines) wins over Default=1.
    write(".config/mozilla/firefox/installs.ini",
          "[3B6073811A6ABF12]\r\nDefault=a.default-esr\r\nLocked=1\r\n");
    EXPECT_EQ(found(Browser::Firefox, linuxHome()),
              ".config/mozilla/firefox/a.default-esr/places.sqlite");
    // The older ~/.mozilla/firefox first, where Firefox keeps using it; a profile at an
    // absolute path; the only profile when none is marked.
    const fs::path elsewhere = root_ / "elsewhere";
    write(".mozilla/firefox/profiles.ini",
          "[Profile0]\nName=x\nIsRelative=0\nPath=" + elsewhere.string() + "\n");
    write("elsewhere/places.sqlite");
    EXPECT_EQ(found(Browser::Firefox, linuxHome()), "elsewhere/places.sqlite");
}

TEST_F(ProfileHome, FirefoxOnWindowsIsUnderRoamingAppData) {
    write(
        "Roaming/Mozilla/Firefox/profiles.ini",
        "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=Profiles/p.default-release\r\n"
        "Default=1\r\n");
    write("Roaming/Mozilla/Firefox/Profiles/p.default-release/places.sqlite");
    EXPECT_EQ(found(Browser::Firefox, windowsHome()),
              "Roaming/Mozilla/Firefox/Profiles/p.default-release/places.sqlite");
}

TEST_F(ProfileHome, ChromiumTakesTheLastUsedProfileElseDefault) {
    write(".config/chromium/Default/Bookmarks", "{}");
    EXPECT_EQ(found(Browser::Chromium, linuxHome()), ".config/chromium/Default/Bookmarks");
    write(".config/chromium/Profile 2/Bookmarks", "{}");
    write(".config/chromium/Local State", R"({"profile": {"last_used": "Profile 2"}})");
    EXPECT_EQ(found(Browser::Chromium, linuxHome()), ".config/chromium/Profile 2/Bookmarks");
    // A last used profile without bookmarks, or a name that leaves the folder: Default.
    write(".config/chromium/Local State", R"({"profile": {"last_used": "../Profile 2"}})");
    EXPECT_EQ(found(Browser::Chromium, linuxHome()), ".config/chromium/Default/Bookmarks");
    write(".config/google-chrome/Default/Bookmarks", "{}");
    EXPECT_EQ(found(Browser::Chrome, linuxHome()), ".config/google-chrome/Default/Bookmarks");
    write("Local/Microsoft/Edge/User Data/Default/Bookmarks", "{}");
    EXPECT_EQ(found(Browser::Edge, windowsHome()),
              "Local/Microsoft/Edge/User Data/Default/Bookmarks");
    write("Local/BraveSoftware/Brave-Browser/User Data/Default/Bookmarks", "{}");
    EXPECT_EQ(found(Browser::Brave, windowsHome()),
              "Local/BraveSoftware/Brave-Browser/User Data/Default/Bookmarks");
}

TEST_F(ProfileHome, NoProfileSaysWhereItLooked) {
    const std::string none = found(Browser::Firefox, linuxHome());
    EXPECT_NE(none.find("Firefox is not installed for this user"), std::string::npos) << none;
    EXPECT_NE(none.find((root_ / ".mozilla" / "firefox").string()), std::string::npos) << none;
    EXPECT_NE(none.find((root_ / ".config" / "mozilla" / "firefox").string()), std::string::npos)
        << none;
    // A browser that ran but holds no bookmark yet.
    fs::create_directories(root_ / ".config" / "chromium" / "Default");
    const std::string empty = found(Browser::Chromium, linuxHome());
    EXPECT_NE(empty.find("no Chromium profile with a Bookmarks file in " +
                         (root_ / ".config" / "chromium").string()),
              std::string::npos)
        << empty;
}

TEST(BrowserNames, AreTheBrowsersInAnyCase) {
    EXPECT_EQ(browserNamed("firefox"), Browser::Firefox);
    EXPECT_EQ(browserNamed("Chromium"), Browser::Chromium);
    EXPECT_EQ(browserNamed("CHROME"), Browser::Chrome);
    EXPECT_EQ(browserNamed("edge"), Browser::Edge);
    EXPECT_EQ(browserNamed("brave"), Browser::Brave);
    EXPECT_EQ(browserNamed("bookmarks.html"), std::nullopt);
    EXPECT_EQ(browserNamed("./firefox"), std::nullopt);
}

// Builds without SQLite (Windows) tell places.sqlite and say what to do instead.
TEST(FirefoxPlaces, IsToldByItsHeader) {
    EXPECT_TRUE(looksLikeSqlite(std::string_view("SQLite format 3\0\x10\x00", 18)));
    EXPECT_FALSE(looksLikeSqlite("SQLite format 3"));
    if (CanReadFirefoxPlaces) return;
    const BrowserBookmarks data = readFirefoxPlaces(platform::file_system::Path());
    EXPECT_NE(data.problem.find("Export Bookmarks to HTML"), std::string::npos) << data.problem;
}

}  // namespace
}  // namespace bookmarks
