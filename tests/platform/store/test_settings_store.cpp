// The store and its commit: nothing is written before a commit, and a commit
// merges what changed in the file since it was read. Over the file layer of the
// system the test is built for: run by the Linux build and by the Windows build
// under wine.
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

// A commit never writes a file that a start would refuse to read: the commit fails,
// saying why, and the file stays as it was. (A control character takes three bytes
// in the file: 90 MB of them make more than the 256 MB a start reads.)
TEST_F(SettingsStoreTest, CommitRefusesAFileLargerThanAStartReads) {
    spit(file_, "[Settings]\n0=kept\n");
    SettingsStore store(file_);
    store.write("Settings", "1", std::string(90u << 20, '\x01'));
    const Status saved = store.commit();
    ASSERT_FALSE(saved.ok()) << "a store of " << std::filesystem::file_size(file_) << " bytes";
    EXPECT_NE(saved.error().description.find("larger than 256 MB"), std::string::npos)
        << saved.error().description;
    EXPECT_EQ(slurp(file_), "[Settings]\n0=kept\n");
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"brevant.conf"});
}

TEST(SettingsStoreDefaultPath, StoreRemembersItsPath) {
    EXPECT_EQ(SettingsStore(file_system::Path::fromText("/some/where.conf")).path(),
              fs::path("/some/where.conf"));
}

}  // namespace
}  // namespace platform
