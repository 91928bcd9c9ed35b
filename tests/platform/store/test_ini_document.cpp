// The file as lines (the document): every line the store does not own is
// written back byte for byte, new keys go where Qt puts them, a file cut off or
// large is read safely. Through a store over the file layer of the system the
// test is built for: run by the Linux build and by the Windows build under wine.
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

}  // namespace
}  // namespace platform
