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
    std::vector<std::string> texts = {"",          "a",         "a/b",
                                      "/",         "/a",        "/a/b",
                                      "/a/b/",     "a//b",      "a//b//",
                                      "//a",       ".",         "..",
                                      "a/.",       "a/./b",     "a/b/..",
                                      "a/..",      "../a/..",   "../..",
                                      "a/../..",   "/..",       "/a/./b/..",
                                      "x/./y/../", "./a",       "a/b/../../c",
                                      ".conf",     "a/.hidden", "folder/file.conf"};
#ifdef _WIN32
    const std::vector<std::string> windows = {"C:",
                                              "C:\\",
                                              "C:a",
                                              "C:\\a",
                                              "C:\\a\\b\\",
                                              "C:/a/b",
                                              "C:\\a/b\\..",
                                              "C:\\..",
                                              "C:..\\a",
                                              "\\a",
                                              "\\\\server\\share\\f",
                                              "\\\\server\\share",
                                              "//server/share/./x",
                                              "a\\b/c",
                                              "C:\\a\\.\\b\\..\\c"};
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
