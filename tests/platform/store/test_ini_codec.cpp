// Names and values as Qt's INI format writes and reads them (the codec),
// through a store over the file layer of the system the test is built for: run
// by the Linux build and by the Windows build under wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/store/settings_store.h"
#include "platform/store/settings_store_fixture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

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

}  // namespace
}  // namespace platform
