// The program's own path type against std::filesystem::path, whose meaning it
// keeps for the operations it has: on Linux with POSIX names, and, cross-built,
// under wine with Windows names (drives, both separators, server shares).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/path.h"

namespace platform::file_system {
namespace {

namespace fs = std::filesystem;

// What a case is written as: UTF-8, so that one table serves both systems.
fs::path standard(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

Path ours(const std::string& text) {
    return Path(standard(text).native());
}

std::vector<std::string> cases() {
    std::vector<std::string> texts = {"",
                                      "a",
                                      "a/b",
                                      "/",
                                      "/a",
                                      "/a/b",
                                      "/a/b/",
                                      "a//b",
                                      "a//b//",
                                      ".",
                                      "..",
                                      "a/.",
                                      "a/./b",
                                      "a/b/..",
                                      "a/..",
                                      "../a/..",
                                      "../..",
                                      "a/../..",
                                      "/..",
                                      "/a/./b/..",
                                      "x/./y/../",
                                      "./a",
                                      "a/b/../../c",
                                      ".conf",
                                      "a/.hidden",
                                      "folder/file.conf"};
#ifndef _WIN32
    texts.push_back("//a");  // on Windows the root of a server's share: see below
#else
    const std::vector<std::string> windows = {
        "C:",          "C:\\",   "C:a",     "C:\\a", "C:\\a\\b\\",         "C:/a/b",
        "C:\\a/b\\..", "C:\\..", "C:..\\a", "\\a",   "C:\\a\\.\\b\\..\\c", "a\\b/c"};
    texts.insert(texts.end(), windows.begin(), windows.end());
#endif
    return texts;
}

TEST(Path, TakesApartAndNormalizesAsTheStandardPathDoes) {
    for (const std::string& text : cases()) {
        SCOPED_TRACE("\"" + text + "\"");
        const fs::path expected = standard(text);
        const Path path = ours(text);
        EXPECT_EQ(path.parent().native(), expected.parent_path().native());
        EXPECT_EQ(path.fileName().native(), expected.filename().native());
        EXPECT_EQ(path.normal().native(), expected.lexically_normal().native());
        EXPECT_EQ(path.isAbsolute(), expected.is_absolute());
        EXPECT_EQ(path.empty(), expected.empty());
    }
}

TEST(Path, JoinsAsTheStandardPathDoes) {
    std::vector<std::string> tails = {"b", "b/c", "", "/b", ".."};
#ifdef _WIN32
    tails.insert(tails.end(), {"C:b", "D:b", "C:\\b", "\\b", "D:\\b"});
#endif
    for (const std::string& head : cases()) {
        for (const std::string& tail : tails) {
            SCOPED_TRACE("\"" + head + "\" / \"" + tail + "\"");
            EXPECT_EQ((ours(head) / ours(tail)).native(),
                      (standard(head) / standard(tail)).native());
        }
    }
    Path built = ours("a");
    built /= ours("b");
    built += ours(".conf");
    EXPECT_EQ(built.native(), (standard("a") / "b.conf").native());
}

#ifdef _WIN32
// A server's share ("\\\\server\\share") is a root of its own, as Windows and the C++
// standard have it; GCC 12's std::filesystem takes it for a folder under the drive's
// root, and would make "\\server" there. So these are written out.
TEST(Path, KnowsAServersShareForARoot) {
    struct Case {
        const wchar_t* path;
        const wchar_t* parent;
        const wchar_t* fileName;
        const wchar_t* normal;
        bool absolute;
    };
    const Case cases[] = {
        {L"\\\\server\\share\\f", L"\\\\server\\share", L"f", L"\\\\server\\share\\f", true},
        {L"\\\\server\\share", L"\\\\server\\", L"share", L"\\\\server\\share", true},
        {L"//server/share/./x/..", L"//server/share/./x", L"..", L"\\\\server\\share\\", true},
        {L"\\\\server", L"\\\\server", L"", L"\\\\server", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Path(c.path).text());
        EXPECT_EQ(Path(c.path).parent().native(), c.parent);
        EXPECT_EQ(Path(c.path).fileName().native(), c.fileName);
        EXPECT_EQ(Path(c.path).normal().native(), c.normal);
        EXPECT_EQ(Path(c.path).isAbsolute(), c.absolute);
    }
    EXPECT_EQ((Path(L"\\\\server\\share") / L"f").native(), L"\\\\server\\share\\f");
    EXPECT_EQ((Path(L"\\\\server\\share\\f") / L"\\g").native(), L"\\\\server\\g");
    EXPECT_EQ((Path(L"C:\\a") / L"\\\\server\\share").native(), L"\\\\server\\share");
}
#endif

TEST(Path, CarriesUtf8TextBothWays) {
    // Beyond ASCII, beyond the Basic Multilingual Plane, and a space.
    const std::string text = "dossier \xC3\xA9t\xC3\xA9/\xF0\x9F\x93\x9A notes.conf";
    const Path path = Path::fromText(text);
    EXPECT_EQ(path.native(), standard(text).native());
    EXPECT_EQ(path.text(), text);
    EXPECT_EQ(path.fileName().text(), "\xF0\x9F\x93\x9A notes.conf");
    EXPECT_EQ(Path::fromText("").text(), "");
#ifdef _WIN32
    EXPECT_EQ(Path::fromText("C:\\a\\b c").genericText(), "C:/a/b c");
#else
    EXPECT_EQ(Path::fromText("/a\\b/c").genericText(), "/a\\b/c");  // a backslash is a letter
#endif
}

}  // namespace
}  // namespace platform::file_system
