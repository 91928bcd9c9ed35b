#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/store/settings_store.h"
#include "platform/store/store_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& file, std::string_view data) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
}

struct stat statOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(size, '\0');
    for (char& c : s) c = char(byte(random));
    return s;
}

// Each test gets its own folder; the store file in it does not exist yet.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "settings_store_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "brevant.conf";
    }

    void TearDown() override {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
            if (e.is_directory()) ::chmod(e.path().c_str(), 0700);
        }
        fs::remove_all(dir_, ec);
    }

    // Writes one value with a fresh store and reads it back with another one.
    std::string roundTrip(std::string_view section, std::string_view key, std::string_view value) {
        SettingsStore writer(file_);
        writer.write(section, key, value);
        EXPECT_TRUE(writer.commit().ok());
        return SettingsStore(file_).read(section, key);
    }

    fs::path dir_;
    fs::path file_;
};

// --- names --------------------------------------------------------------------------------------

TEST_F(SettingsStoreTest, ReadsNamesWithoutRegardToAsciiCase) {
    spit(file_, "[Settings]\nBgCol=255\n0=zero\n[Other Place]\nFont=Sans\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Settings", "BgCol", "255"},    {"settings", "bgcol", "255"},
        {"SETTINGS", "BGCOL", "255"},    {"Settings", "0", "zero"},
        {"other place", "FONT", "Sans"}, {"Settings", "Font", ""},
        {"Settings", "BgCo", ""},        {"Settings", "BgColX", ""},
        {"Missing", "BgCol", ""},        {"", "BgCol", ""},
    };
    SettingsStore store(file_);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(store.read(c.section, c.key), c.expected);
    }
}

TEST_F(SettingsStoreTest, CaseFoldingIsAsciiOnly) {
    SettingsStore store(file_);
    store.write("Settings", "\xC3\xA9t\xC3\xA9", "lower");       // "été"
    EXPECT_EQ(store.read("Settings", "\xC3\x89T\xC3\x89"), "");  // "ÉTÉ"
    EXPECT_EQ(store.read("SETTINGS", "\xC3\xA9T\xC3\xA9"), "lower");
}

TEST_F(SettingsStoreTest, KeyKeepsOneEntryInTheLastWrittenSpelling) {
    spit(file_, "[Settings]\nBgCol=1\nFont=Sans\n");
    SettingsStore store(file_);
    store.write("settings", "BGCOL", "2");
    store.write("SETTINGS", "bgcol", "3");
    store.write("Settings", "BGCol", "4");
    EXPECT_EQ(store.read("Settings", "bgcol"), "4");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_EQ(slurp(file_), "[Settings]\nBGCol=4\nFont=Sans\n");
    EXPECT_EQ(SettingsStore(file_).read("settings", "BGCOL"), "4");
}

TEST_F(SettingsStoreTest, MissingFileReadsAsEmpty) {
    SettingsStore store(file_);
    EXPECT_EQ(store.read("Settings", "0"), "");
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(SettingsStoreTest, RepeatedKeysAndSectionsMergeAsInQt) {
    spit(file_, "[Settings]\nk=1\nj=0\n[Other]\nx=1\n[settings]\nK=2\nb=3\n");
    SettingsStore store(file_);
    EXPECT_EQ(store.read("Settings", "k"), "2");
    EXPECT_EQ(store.read("Settings", "b"), "3");
    store.write("Settings", "j", "5");
    ASSERT_TRUE(store.commit().ok());
    // The lines stay where they stand; only the written key's line changes.
    EXPECT_EQ(slurp(file_), "[Settings]\nk=1\nj=5\n[Other]\nx=1\n[settings]\nK=2\nb=3\n");
    EXPECT_EQ(SettingsStore(file_).read("Settings", "k"), "2");
}

TEST_F(SettingsStoreTest, KeyNamesAreWrittenAndReadWithQtEscapes) {
    struct Case {
        const char* key;
        const char* inFile;
    };
    const Case cases[] = {
        {"Font", "Font"},
        {"0", "0"},
        {"a_b-c.d", "a_b-c.d"},
        {"two words", "two%20words"},
        {"group/key", "group\\key"},
        {"back\\slash", "back%5Cslash"},
        {"caf\xC3\xA9", "caf%E9"},
        {"\xD7\xA9", "%U05E9"},                // Hebrew shin
        {"\xF0\x9F\x98\x80", "%UD83D%UDE00"},  // emoji, as a UTF-16 pair
        {"[x]", "%5Bx%5D"},
        {";x", "%3Bx"},
        {"k=v", "k%3Dv"},
        {"100%", "100%25"},
        {" pad ", "%20pad%20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fs::remove(file_);
        EXPECT_EQ(roundTrip("Settings", c.key, "v"), "v");
        EXPECT_EQ(slurp(file_), std::string("[Settings]\n") + c.inFile + "=v\n");
    }
}

TEST_F(SettingsStoreTest, ReadsPercentEncodedKeyNames) {
    struct Case {
        const char* line;
        const char* key;
    };
    const Case cases[] = {
        {"%55ser=1", "User"},
        {"caf%e9=1", "caf\xC3\xA9"},
        {"k%U00E9=1", "k\xC3\xA9"},
        {"%UD83D%UDE00=1", "\xF0\x9F\x98\x80"},
        {"a\\b=1", "a/b"},
        {"100%=1", "100%"},
        {"%zz=1", "%zz"},
        {"%U12=1", "%U12"},
        {"  spaced key  =1", "spaced key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        spit(file_, std::string("[Settings]\n") + c.line + "\n");
        EXPECT_EQ(SettingsStore(file_).read("Settings", c.key), "1");
    }
}

TEST_F(SettingsStoreTest, SectionNamesFollowQtsGeneralRule) {
    {
        SettingsStore store(file_);
        store.write("", "root", "r");
        store.write("General", "named", "n");
        store.write("My Section", "k", "m");
        ASSERT_TRUE(store.commit().ok());
    }
    EXPECT_EQ(slurp(file_), "[General]\nroot=r\n\n[%General]\nnamed=n\n\n[My%20Section]\nk=m\n");
    SettingsStore store(file_);
    EXPECT_EQ(store.read("", "root"), "r");
    EXPECT_EQ(store.read("general", "named"), "n");
    EXPECT_EQ(store.read("General", "root"), "");
    EXPECT_EQ(store.read("my section", "K"), "m");

    // Keys before any header and keys under [General] are both Qt's root group.
    spit(file_, "top=1\n[Settings]\nx=2\n[general]\nlow=3\n");
    SettingsStore root(file_);
    EXPECT_EQ(root.read("", "top"), "1");
    EXPECT_EQ(root.read("", "low"), "3");
    root.write("", "added", "4");
    ASSERT_TRUE(root.commit().ok());
    EXPECT_EQ(slurp(file_), "top=1\nadded=4\n[Settings]\nx=2\n[general]\nlow=3\n");
    EXPECT_EQ(SettingsStore(file_).read("", "added"), "4");
}

// --- values ------------------------------------------------------------------------------------

struct NamedValue {
    const char* name;
    std::string value;
};

std::vector<NamedValue> awkwardValues() {
    std::string controls;
    for (int c = 1; c < 0x20; ++c) controls += char(c);
    controls += '\x7F';
    std::string hundredKb = randomBytes(100 * 1024, 7);
    return {
        {"plain", "plain"},
        {"empty", ""},
        {"equals", "a=b=c"},
        {"semicolon", "x;y"},
        {"comma", "1,2,3"},
        {"comma and blank", "a, b"},
        {"double quotes", "say \"hi\""},
        {"unbalanced quote", "\"open"},
        {"single quotes", "'q'"},
        {"backslashes", "C:\\dir\\"},
        {"lone backslash", "\\"},
        {"escape lookalike", "\\x41\\n"},
        {"leading and trailing blanks", "  both  "},
        {"only blanks", "   "},
        {"tabs", "\tx\t"},
        {"at", "@"},
        {"at word", "@Variant(x)"},
        {"double at", "@@"},
        {"invalid marker", "@Invalid()"},
        {"line breaks", "one\r\ntwo\nthree\r"},
        {"control characters", controls},
        {"NUL then digit", std::string("a\0"
                                       "7b",
                                       4)},
        {"control then hex digits",
         "\x01"
         "abc\x1b"
         "1F"},
        {"section lookalike", "[Settings]"},
        {"comment lookalike", "; not a comment"},
        {"percent", "%20%U0041"},
        {"e acute", "\xC3\xA9t\xC3\xA9"},
        {"hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"emoji", "\xF0\x9F\x98\x80 \xF0\x9F\x91\x8D"},
        {"invalid UTF-8", "\xFF\xFE\xC3(\x80\xE2\x82\xC0\xAF\xED\xA0\x80"},
        {"100 KB of every byte", hundredKb},
    };
}

TEST_F(SettingsStoreTest, ValuesRoundTripThroughTheFile) {
    for (const NamedValue& v : awkwardValues()) {
        SCOPED_TRACE(v.name);
        fs::remove(file_);
        EXPECT_EQ(roundTrip("Settings", "k", v.value), v.value);
        // Every value stays on its own line.
        const std::string text = slurp(file_);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}

TEST_F(SettingsStoreTest, ManyAwkwardValuesShareOneFile) {
    const std::vector<NamedValue> values = awkwardValues();
    {
        SettingsStore writer(file_);
        for (std::size_t i = 0; i < values.size(); ++i)
            writer.write("Settings", std::to_string(i), values[i].value);
        writer.write("Settings", "last", "end");
        ASSERT_TRUE(writer.commit().ok());
    }
    SettingsStore reader(file_);
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].name);
        EXPECT_EQ(reader.read("Settings", std::to_string(i)), values[i].value);
    }
    EXPECT_EQ(reader.read("Settings", "last"), "end");
}

TEST_F(SettingsStoreTest, ValuesAreWrittenAsQtWritesThem) {
    struct Case {
        std::string value;
        std::string inFile;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a=b", "\"a=b\""},
        {"a;b", "\"a;b\""},
        {"a,b", "\"a,b\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {" ", "\" \""},
        {"\t lead", "\\t lead"},
        {"@at", "@@at"},
        {"back\\slash", "back\\\\slash"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"tab\there", "tab\\there"},
        {"cr\r\nlf\a\b\f\v", "cr\\r\\nlf\\a\\b\\f\\v"},
        {"\x01"
         "f",
         "\\x1\\x66"},
        {"\x1b[0m", "\\x1b[0m"},
        {"\x1b"
         "1A",
         "\\x1b\\x31\\x41"},
        {std::string("\0"
                     "7",
                     2),
         "\\0\\x37"},
        {std::string("\0"
                     "z",
                     2),
         "\\0z"},
        {"\x7F", "\x7F"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xFF", "\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inFile);
        SettingsStore store(file_);
        store.write("Settings", "k", c.value);
        ASSERT_TRUE(store.commit().ok());
        EXPECT_EQ(slurp(file_), "[Settings]\nk=" + c.inFile + "\n");
        fs::remove(file_);
    }
}

TEST_F(SettingsStoreTest, ReadsValuesAsQtReadsThem) {
    struct Case {
        const char* name;
        std::string line;
        std::string value;
    };
    const Case cases[] = {
        {"blanks trimmed", "k = spaced value  ", "spaced value"},
        {"tabs trimmed", "k=\t tabbed \t", "tabbed"},
        {"quotes keep blanks", "k=\" keep \"", " keep "},
        {"quoted semicolon", "k=\"quoted ; x\"", "quoted ; x"},
        {"comment", "k=a ; comment", "a"},
        {"comment after quotes", "k=\"a;b\" ; c", "a;b"},
        {"quoted then text", "k=\"x\" tail", "xtail"},
        {"list", "k=a, b,c", "a, b, c"},
        {"list of quoted parts", "k = \"a\" , \" b\"", "a,  b"},
        {"quoted comma", "k=\"a, b\"", "a, b"},
        {"hex escapes", "k=\\x41\\x42", "AB"},
        {"four digit hex", "k=\\x00e9", "\xC3\xA9"},
        {"two digit hex", "k=\\xe9", "\xC3\xA9"},
        {"surrogate pair", "k=\\xd83d\\xde00", "\xF0\x9F\x98\x80"},
        {"lone surrogate", "k=\\xd83dx", "\xEF\xBF\xBDx"},
        {"octal", "k=\\101\\102", "AB"},
        {"NUL", "k=a\\0b", std::string("a\0b", 3)},
        {"simple escapes", "k=\\a\\b\\f\\n\\r\\t\\v\\\"\\'\\?\\\\", "\a\b\f\n\r\t\v\"'?\\"},
        {"unknown escape dropped", "k=a\\qb", "ab"},
        {"escaped blank is kept", "k=x\\x20", "x "},
        {"hex without digits", "k=a\\xg", "ag"},
        {"double at", "k=@@at", "@at"},
        {"invalid", "k=@Invalid()", ""},
        {"other at forms stay text", "k=@ByteArray(abc)", "@ByteArray(abc)"},
        {"at in list", "k=@@a, b", "@a, b"},
        {"continued line", "k=line\\\ncontinued", "linecontinued"},
        {"continued CRLF line", "k=line\\\r\ncontinued", "linecontinued"},
        {"quoted line break", "k=\"multi\nline\"", "multi\nline"},
        {"CRLF", "k=v\r", "v"},
        {"raw UTF-8", "k=\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"invalid UTF-8 kept", "k=\xFF\xC3(", "\xFF\xC3("},
        {"second equals", "k=a=b", "a=b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spit(file_, "[Settings]\n" + c.line + "\nafter=1\n");
        SettingsStore store(file_);
        EXPECT_EQ(store.read("Settings", "k"), c.value);
        EXPECT_EQ(store.read("Settings", "after"), "1");
    }
}

TEST_F(SettingsStoreTest, ReadsAFileWithByteOrderMarkAndCrLf) {
    spit(file_, "\xEF\xBB\xBF[Settings]\r\nFont=Sans\r\n\r\n0=zero\r\n");
    SettingsStore store(file_);
    EXPECT_EQ(store.read("Settings", "Font"), "Sans");
    EXPECT_EQ(store.read("Settings", "0"), "zero");
}

// --- keeping the file --------------------------------------------------------------------------

TEST_F(SettingsStoreTest, UnknownSectionsKeysAndCommentsSurviveACommit) {
    const std::string before =
        "; written by hand\n"
        "top = level\n"
        "\n"
        "[Other]\n"
        "Weird Key = spaced   ; trailing comment\n"
        "list=a, b,  c\n"
        "enc%20oded=1\n"
        "quoted=\"x;y\"\n"
        "\n"
        "[Settings]\n"
        "0=first\n"
        "BgCol=&H00FF00FF&\n"
        "Unknown = keep me\n";
    spit(file_, before);
    {
        SettingsStore store(file_);
        store.write("Settings", "0", "changed");
        store.write("Settings", "NewKey", "n");
        ASSERT_TRUE(store.commit().ok());
    }
    std::string expected = before;
    expected.replace(expected.find("0=first"), 7, "0=changed");
    expected += "NewKey=n\n";
    EXPECT_EQ(slurp(file_), expected);

    SettingsStore store(file_);
    EXPECT_EQ(store.read("", "top"), "level");
    EXPECT_EQ(store.read("Other", "weird key"), "spaced");
    EXPECT_EQ(store.read("Other", "list"), "a, b, c");
    EXPECT_EQ(store.read("Other", "enc oded"), "1");
    EXPECT_EQ(store.read("Other", "quoted"), "x;y");
    EXPECT_EQ(store.read("Settings", "unknown"), "keep me");
}

TEST_F(SettingsStoreTest, NewKeysGoToTheEndOfTheirSection) {
    spit(file_, "[Settings]\nb=1\na=2\n[Other]\nx=1\n");
    SettingsStore store(file_);
    store.write("Settings", "c", "3");
    store.write("Other", "y", "2");
    store.write("Settings", "A", "4");
    store.write("Third", "z", "5");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_EQ(slurp(file_), "[Settings]\nb=1\nA=4\nc=3\n[Other]\nx=1\ny=2\n\n[Third]\nz=5\n");
}

TEST_F(SettingsStoreTest, EveryLineItDoesNotOwnIsWrittenBackByteForByte) {
    // CR LF and lone CR breaks, blank lines with blanks in them, lines without "=", binary
    // bytes, a foreign section, comments, and a repeated key of ours.
    const std::string before =
        "\xEF\xBB\xBF# not a comment to Qt, and no key\r\n"
        "  \t \r\n"
        "[Settings]\r\n"
        "0=old\r\n"
        "just words, no equals sign\r\n"
        "\x01\x02\xFF\xFE binary\r\n"
        "; a comment\r\n"
        "0=older duplicate\r\n"
        "\r\n"
        "[passwd]\rroot:x:0:0:root:/root:/bin/bash\rdaemon:x:1:1\r"
        "tail without a line break";
    spit(file_, before);
    {
        SettingsStore store(file_);
        EXPECT_EQ(store.read("Settings", "0"), "older duplicate");
        store.write("Settings", "0", "new");
        store.write("Settings", "1", "added");
        store.write("Fresh", "k", "v");
        ASSERT_TRUE(store.commit().ok());
    }
    const std::string expected =
        "\xEF\xBB\xBF# not a comment to Qt, and no key\r\n"
        "  \t \r\n"
        "[Settings]\r\n"
        "0=new\r\n"
        "just words, no equals sign\r\n"
        "\x01\x02\xFF\xFE binary\r\n"
        "; a comment\r\n"
        "1=added\r\n"
        "\r\n"
        "[passwd]\rroot:x:0:0:root:/root:/bin/bash\rdaemon:x:1:1\r"
        "tail without a line break\n"
        "\n[Fresh]\nk=v\n";
    EXPECT_EQ(slurp(file_), expected);
    SettingsStore reread(file_);
    EXPECT_EQ(reread.read("Settings", "0"), "new");
    EXPECT_EQ(reread.read("Settings", "1"), "added");
    EXPECT_EQ(reread.read("Fresh", "k"), "v");
}

TEST_F(SettingsStoreTest, LinkedFileOfOtherLinesKeepsThemAll) {
    const fs::path real = dir_ / "accounts";
    const std::string lines = "root:x:0:0::/root:/bin/sh\nuser:x:1000:1000::/home/user:/bin/sh\n";
    spit(real, lines);
    fs::create_symlink(real, file_);
    SettingsStore store(file_);
    for (int k = 0; k <= 60; ++k) store.write("Settings", std::to_string(k), k < 2 ? "x" : "");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_TRUE(fs::is_symlink(file_));
    const std::string after = slurp(real);
    EXPECT_TRUE(after.starts_with(lines)) << after.substr(0, 200);
    EXPECT_EQ(SettingsStore(file_).read("Settings", "1"), "x");
}

TEST_F(SettingsStoreTest, DanglingLinkIsAMissingFileWhoseTargetASaveCreates) {
    const fs::path target = dir_ / "elsewhere" / "real.conf";
    fs::create_symlink(target, file_);
    SettingsStore store(file_);
    EXPECT_EQ(store.read("Settings", "0"), "");
    EXPECT_FALSE(store.takeReadProblem());
    store.write("Settings", "0", "first");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(SettingsStore(target).read("Settings", "0"), "first");
}

TEST_F(SettingsStoreTest, CommitMergesChangesMadeToTheFileSinceItWasRead) {
    spit(file_, "[Settings]\nFont=Sans\n");
    SettingsStore store(file_);
    EXPECT_EQ(store.read("Settings", "Font"), "Sans");
    spit(file_, "[Settings]\nFont=Serif\nBgCol=7\n");
    EXPECT_EQ(store.read("Settings", "BgCol"), "");  // not re-read before a commit
    store.write("Settings", "0", "zero");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_EQ(slurp(file_), "[Settings]\nFont=Serif\nBgCol=7\n0=zero\n");
    EXPECT_EQ(store.read("Settings", "BgCol"), "7");
}

TEST_F(SettingsStoreTest, WriteDoesNoIoUntilCommit) {
    SettingsStore store(file_);
    store.write("Settings", "0", "a");
    EXPECT_TRUE(store.hasPendingWrites());
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(namesIn(dir_).empty());
    // A file that appears before the commit is merged with the writes made before it was read.
    spit(file_, "[Settings]\n1=b\n");
    EXPECT_EQ(store.read("Settings", "0"), "a");
    EXPECT_EQ(store.read("Settings", "1"), "b");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_FALSE(store.hasPendingWrites());
    EXPECT_EQ(slurp(file_), "[Settings]\n1=b\n0=a\n");
}

TEST_F(SettingsStoreTest, ManyWritesReplaceTheFileOnce) {
    spit(file_, "[Settings]\n0=old\n");
    const ino_t before = statOf(file_).st_ino;
    SettingsStore store(file_);
    for (int round = 0; round < 20; ++round) {
        for (int k = 0; k <= 60; ++k)
            store.write("Settings", std::to_string(k), std::to_string(round * 100 + k));
    }
    EXPECT_EQ(statOf(file_).st_ino, before);
    EXPECT_EQ(slurp(file_), "[Settings]\n0=old\n");
    ASSERT_TRUE(store.commit().ok());
    const ino_t after = statOf(file_).st_ino;
    EXPECT_NE(after, before);
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"brevant.conf"});

    SettingsStore reader(file_);
    for (int k = 0; k <= 60; ++k)
        EXPECT_EQ(reader.read("Settings", std::to_string(k)), std::to_string(1900 + k));
    ASSERT_TRUE(store.commit().ok());
    EXPECT_EQ(statOf(file_).st_ino, after);
}

TEST_F(SettingsStoreTest, CommitWithNothingPendingTouchesNothing) {
    {
        SettingsStore store(file_);
        EXPECT_EQ(store.read("Settings", "0"), "");
        EXPECT_TRUE(store.commit().ok());
    }
    EXPECT_FALSE(fs::exists(file_));

    spit(file_, "[Settings]\n0=zero\n");
    ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
    const struct stat before = statOf(file_);
    {
        SettingsStore store(file_);
        EXPECT_EQ(store.read("Settings", "0"), "zero");
        EXPECT_FALSE(store.hasPendingWrites());
        EXPECT_TRUE(store.commit().ok());
    }
    const struct stat after = statOf(file_);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(slurp(file_), "[Settings]\n0=zero\n");
}

TEST_F(SettingsStoreTest, CommitKeepsTheModeOfTheFileAndMakesNewFilesPrivate) {
    {
        SettingsStore store(file_);
        store.write("Settings", "0", "a");
        ASSERT_TRUE(store.commit().ok());
    }
    EXPECT_EQ(statOf(file_).st_mode & 07777, 0600u);
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    SettingsStore store(file_);
    store.write("Settings", "0", "b");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_EQ(statOf(file_).st_mode & 07777, 0644u);
}

TEST_F(SettingsStoreTest, CommitWritesThroughASymlink) {
    const fs::path real = dir_ / "real.conf";
    spit(real, "[Settings]\n0=a\n");
    fs::create_symlink(real, file_);
    SettingsStore store(file_);
    store.write("Settings", "1", "b");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(slurp(real), "[Settings]\n0=a\n1=b\n");
}

TEST_F(SettingsStoreTest, CommitCreatesMissingFoldersPrivately) {
    const fs::path file = dir_ / "config" / "brevant" / "brevant.conf";
    SettingsStore store(file);
    store.write("Settings", "Font", "Sans");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_EQ(statOf(dir_ / "config").st_mode & 0777, 0700u);
    EXPECT_EQ(statOf(dir_ / "config" / "brevant").st_mode & 0777, 0700u);
    EXPECT_EQ(SettingsStore(file).read("Settings", "Font"), "Sans");
}

TEST_F(SettingsStoreTest, FailedCommitDropsItsWrites) {
    const fs::path blocker = dir_ / "config";
    spit(blocker, "a file where a folder should be");
    SettingsStore store(blocker / "brevant" / "brevant.conf");
    store.write("Settings", "Font", "Sans");
    const Status failed = store.commit();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().number, err::DeviceIOError);
    EXPECT_NE(failed.error().description.find("Not a directory"), std::string::npos)
        << failed.error().description;
    EXPECT_FALSE(store.hasPendingWrites());
    EXPECT_EQ(store.read("Settings", "Font"), "") << "memory holds what the disk holds";

    // Once the disk would take it, a later command that writes nothing saves nothing.
    fs::remove(blocker);
    ASSERT_TRUE(store.commit().ok());
    EXPECT_FALSE(fs::exists(store.path()));
    store.write("Settings", "Size", "9");
    ASSERT_TRUE(store.commit().ok());
    SettingsStore fresh(store.path());
    EXPECT_EQ(fresh.read("Settings", "Size"), "9");
    EXPECT_EQ(fresh.read("Settings", "Font"), "");
}

TEST_F(SettingsStoreTest, UnwritableFolderFailsAndLeavesTheOldFile) {
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    const fs::path file = folder / "brevant.conf";
    const std::string old = "[Settings]\nFont=Sans\n";
    spit(file, old);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);

    // Root may write anywhere, so the attempt runs in a child that gives root up.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        SettingsStore store(file);
        store.write("Settings", "Font", "Serif");
        const Status status = store.commit();
        if (status.ok()) ::_exit(1);
        if (status.error().number != err::DeviceIOError) ::_exit(2);
        if (store.hasPendingWrites()) ::_exit(3);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(slurp(file), old);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"brevant.conf"});
}

// --- what stands at the store's path ----------------------------------------------------------

// Runs body in a child with a time limit, so that a read that blocks fails the test
// instead of hanging it; the child's exit status is what body returned.
int withinSeconds(unsigned seconds, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(SettingsStoreTest, OnlyARegularFileIsReadOrReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* said;  // part of the description
    };
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is a named pipe"},
        {"link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a device"},
        {"link to a folder", [this](const fs::path& p) { fs::create_symlink(dir_, p); },
         "is a folder"},
        {"oversized file",
         [](const fs::path& p) {
             spit(p, "[Settings]\n0=x\n");
             fs::resize_file(p, store_file::MaxSize + 1);  // sparse: costs no disk
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / (std::string(c.name) + ".conf");
        c.make(path);
        const int status = withinSeconds(20, [&] {
            SettingsStore store(path);
            if (store.read("Settings", "0") != "") return 1;
            const std::optional<Error> problem = store.takeReadProblem();
            if (!problem || problem->description.find(c.said) == std::string::npos) return 2;
            if (store.takeReadProblem()) return 3;  // said once
            store.write("Settings", "0", "x");
            const Status saved = store.commit();
            if (saved.ok() || store.hasPendingWrites()) return 4;
            // A fresh store that never read the path refuses to replace it as well.
            SettingsStore writer(path);
            writer.write("Settings", "0", "x");
            const Status written = writer.commit();
            if (written.ok() || written.error().description.find(c.said) == std::string::npos)
                return 5;
            return 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path)) &&
                     fs::file_size(path) <= store_file::MaxSize)
            << "nothing was written in its place";
    }
}

TEST_F(SettingsStoreTest, FileThatCouldNotBeReadAtFirstIsNeverReplaced) {
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    SettingsStore store(file_);
    EXPECT_EQ(store.read("Settings", "0"), "");
    ASSERT_TRUE(store.takeReadProblem());
    // The user mends the file while the program runs; the list it holds was never read.
    fs::remove(file_);
    spit(file_, "[Settings]\n0=precious\n");
    store.write("Settings", "0", "");
    const Status saved = store.commit();
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().description.find("never read"), std::string::npos);
    EXPECT_EQ(slurp(file_), "[Settings]\n0=precious\n");
}

TEST_F(SettingsStoreTest, WhatAnInterruptedSaveLeftIsRemovedAtTheNextStart) {
    spit(file_, "[Settings]\n0=a\n");
    // A save killed halfway: the file size limit stops it in the middle of its write.
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit small{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        (void)store_file::replace(file_, "[Settings]\n0=" + std::string(4096, 'x') + "\n");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    std::set<std::string> left = namesIn(dir_);
    left.erase(file_.filename());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.begin()->starts_with(".brevant.conf.brevant-save-")) << *left.begin();

    // A file of that form that belongs to another user is not this program's.
    const fs::path others = dir_ / ".brevant.conf.brevant-save-0ther5";
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        spit(others, "another user's");
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    }
    SettingsStore(file_).removeLeftovers();
    std::set<std::string> expected = {file_.filename()};
    if (asRoot) expected.insert(others.filename());
    EXPECT_EQ(namesIn(dir_), expected);
    EXPECT_EQ(slurp(file_), "[Settings]\n0=a\n");
}

// --- damaged files -----------------------------------------------------------------------------

struct Garbage {
    const char* name;
    std::string bytes;
};

std::vector<Garbage> garbageFiles() {
    std::string everyByte;
    for (int round = 0; round < 64; ++round) {
        for (int c = 0; c < 256; ++c) everyByte += char(c);
    }
    return {
        {"random bytes", randomBytes(256 * 1024, 1)},
        {"NUL bytes", std::string(64 * 1024, '\0')},
        {"NULs inside lines", std::string("[Settings]\nk\0ey=va\0lue\n\0\0=\0\n", 27)},
        {"invalid UTF-8", "\xFF\xFE\xC0\x80\xED\xA0\x80=\xF8\x88\n[\xFF]\n\xC3=\xC3\n"},
        {"every byte value", everyByte},
        {"unterminated quote", "[Settings]\nbroken=\"never closed\nlost=x\n"},
        {"unterminated quote in a key", "\"k=1\n[Settings]\n"},
        {"unterminated section", "[Settings\nfoo=1\n["},
        {"lines without equals", "just words\nmore words\n[Settings]\nnothing here\n"},
        {"huge single line", std::string(8 << 20, 'a')},
        {"huge value", "[Settings]\nbig=" + std::string(8 << 20, 'b') + "\n"},
        {"many quotes", std::string(1 << 20, '"')},
        {"many backslashes", std::string((1 << 20) + 1, '\\')},
        {"backslash at the end", "[Settings]\nk=v\\"},
        {"backslash CR at the end", "[Settings]\nk=v\\\r"},
        {"lone CRs", "[Settings]\rcr=1\rfoo=2"},
        {"percent junk", "%U%U%=%%U12\n%UDC00%UD800=1\n[%UD800]\n"},
        {"brackets", "[[[[[]]]]=]]\n]=[\n[]\n"},
        {"comments only", ";;;;\n; x\n;\"\n"},
        {"escapes at the end", "[Settings]\na=\\x\nb=\\xd83d\nc=\\1777777777"},
        {"commas", std::string(1 << 20, ',') + "=" + std::string(1 << 20, ',')},
    };
}

TEST_F(SettingsStoreTest, DamagedFilesAreReadWithoutHarmAndKeptUntilACommit) {
    const std::string known = "[Settings]\nkeep=kept\n";
    for (const Garbage& g : garbageFiles()) {
        SCOPED_TRACE(g.name);
        const std::string damaged = known + g.bytes;
        spit(file_, damaged);
        const ino_t inode = statOf(file_).st_ino;
        {
            SettingsStore store(file_);
            EXPECT_EQ(store.read("Settings", "keep"), "kept");
            (void)store.read("Settings", "0");
            (void)store.read("", "");
            EXPECT_TRUE(store.commit().ok());
        }
        EXPECT_EQ(statOf(file_).st_ino, inode);
        EXPECT_EQ(slurp(file_), damaged);

        {
            SettingsStore store(file_);
            store.write("Settings", "Added", "yes");
            ASSERT_TRUE(store.commit().ok());
        }
        // What was read survives, and the rewritten file reads back the same way again.
        SettingsStore reread(file_);
        EXPECT_EQ(reread.read("Settings", "keep"), "kept");
        EXPECT_EQ(reread.read("Settings", "Added"), "yes");
        const std::string rewritten = slurp(file_);
        reread.write("Settings", "Added", "again");
        ASSERT_TRUE(reread.commit().ok());
        std::string expected = rewritten;
        expected.replace(expected.find("Added=yes"), 9, "Added=again");
        EXPECT_EQ(slurp(file_), expected);
        fs::remove(file_);
    }
}

TEST_F(SettingsStoreTest, LinesCutOffByTheEndOfTheFileAreRewrittenSafely) {
    struct Case {
        const char* name;
        std::string tail;
        const char* key;
        std::string value;
    };
    const Case cases[] = {
        {"open quote", "broken=\"never closed\nlost=x\n", "broken", "never closed\nlost=x\n"},
        {"dangling backslash", "k=v\\", "k", "v"},
        {"backslash CR", "k=v\\\r", "k", "v"},
        {"backslash LF", "k=v\\\n", "k", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spit(file_, "[Settings]\n" + c.tail);
        {
            SettingsStore store(file_);
            EXPECT_EQ(store.read("Settings", c.key), c.value);
            store.write("Settings", "Added", "yes");
            ASSERT_TRUE(store.commit().ok());
        }
        SettingsStore reread(file_);
        EXPECT_EQ(reread.read("Settings", c.key), c.value);
        EXPECT_EQ(reread.read("Settings", "Added"), "yes");
    }
}

TEST_F(SettingsStoreTest, FiftyMegabyteFileIsRead) {
    std::string block;
    for (int i = 0; i < 200; ++i) {
        block += "[Section" + std::to_string(i % 7) + "]\nkey" + std::to_string(i) +
                 " = \"value, with; stuff\" ; comment\nno equals here\n";
    }
    block += randomBytes(4096, 3) + "\n";
    std::string data;
    while (data.size() < (50u << 20)) data += block;
    data += "\n[Settings]\nlast=1\n";
    spit(file_, data);

    SettingsStore store(file_);
    EXPECT_EQ(store.read("Settings", "last"), "1");
    EXPECT_EQ(store.read("Section3", "key3"), "value, with; stuff");
    store.write("Settings", "last", "2");
    ASSERT_TRUE(store.commit().ok());
    EXPECT_EQ(SettingsStore(file_).read("Settings", "last"), "2");
}

// --- interrupted writers -----------------------------------------------------------------------

TEST_F(SettingsStoreTest, KilledWriterLeavesACompleteSave) {
    const std::string filler(20000, 'x');
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int roundsWithASave = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            SettingsStore store(file_);
            for (long save = 0;; ++save) {
                const std::string stamp = std::to_string(round) + "." + std::to_string(save);
                for (int k = 0; k <= 60; ++k)
                    store.write("Settings", std::to_string(k), stamp + ":" + std::to_string(k));
                store.write("Settings", "Filler", stamp + filler);
                store.write("Settings", "Stamp", stamp);
                if (!store.commit().ok()) ::_exit(3);
            }
        }
        if (round % 2 == 1) {
            // Let this round save at least once, so kills also land between later saves.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            const std::string prefix = std::to_string(round) + ".";
            while (!SettingsStore(file_).read("Settings", "Stamp").starts_with(prefix) &&
                   std::chrono::steady_clock::now() < deadline)
                ::usleep(1000);
        }
        ::usleep(useconds_t(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed";

        SCOPED_TRACE("round " + std::to_string(round));
        if (!fs::exists(file_)) {
            EXPECT_EQ(roundsWithASave, 0) << "a saved file disappeared";
            continue;
        }
        SettingsStore reader(file_);
        const std::string stamp = reader.read("Settings", "Stamp");
        ASSERT_FALSE(stamp.empty());
        if (stamp.starts_with(std::to_string(round) + ".")) ++roundsWithASave;
        for (int k = 0; k <= 60; ++k)
            EXPECT_EQ(reader.read("Settings", std::to_string(k)), stamp + ":" + std::to_string(k));
        EXPECT_EQ(reader.read("Settings", "Filler"), stamp + filler);
    }
    EXPECT_GE(roundsWithASave, 6);
}

// --- default location --------------------------------------------------------------------------

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStoreDefaultPath, FollowsXdgConfigHome) {
    struct Case {
        const char* name;
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    const Case cases[] = {
        {"absolute", "/xdg/conf", "/xdg/conf/brevant/brevant.conf"},
        {"trailing slash", "/xdg/conf/", "/xdg/conf/brevant/brevant.conf"},
        {"unset", nullptr, "/home/tester/.config/brevant/brevant.conf"},
        {"empty", "", "/home/tester/.config/brevant/brevant.conf"},
        {"relative", "conf", "/home/tester/.config/brevant/brevant.conf"},
        {"dot relative", "./conf", "/home/tester/.config/brevant/brevant.conf"},
    };
    const ScopedEnv home("HOME", "/home/tester");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(SettingsStore::defaultPath("brevant").lexically_normal(), fs::path(c.expected));
    }
}

TEST(SettingsStoreDefaultPath, WithoutHomeUsesThePasswordEntry) {
    const ScopedEnv home("HOME", nullptr);
    const ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    const fs::path path = SettingsStore::defaultPath("brevant");
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "brevant.conf");
    EXPECT_EQ(path.parent_path().parent_path().filename(), ".config");
}

TEST(SettingsStoreDefaultPath, StoreRemembersItsPath) {
    EXPECT_EQ(SettingsStore("/some/where.conf").path(), fs::path("/some/where.conf"));
}

}  // namespace
}  // namespace platform
