// The settings file on Windows: where it lives, what is read and refused, and
// how a save replaces it. Each test works in a fresh folder whose name is not
// ASCII, so that every path crosses the API as UTF-16.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/store/store_file.h"
#include "support/files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using test_files::slurp;
using test_files::spit;

std::set<std::wstring> namesIn(const fs::path& folder) {
    std::set<std::wstring> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().wstring());
    return names;
}

class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = fs::temp_directory_path() / (L"brevant store \u00e9\u4e2d " + std::to_wstring(now));
        fs::create_directories(dir_);
        file_ = dir_ / L"Brevant" / L"Brevant.conf";
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(StoreFileTest, LivesInTheRoamingApplicationDataOfTheUser) {
    wchar_t previous[32768];
    const DWORD had = GetEnvironmentVariableW(L"APPDATA", previous, 32768);
    SetEnvironmentVariableW(L"APPDATA", dir_.c_str());
    EXPECT_EQ(store_file::defaultPath("Brevant"), dir_ / L"Brevant" / L"Brevant.conf");
    SetEnvironmentVariableW(L"APPDATA", had ? previous : nullptr);
}

TEST_F(StoreFileTest, ASaveIsReadBackByteForByteWithNothingLeftBeside) {
    // Line breaks of both kinds, a NUL, text beyond ASCII and bytes that are not UTF-8.
    const std::string text =
        std::string("[Settings]\r\n0=|\xc3\xa9t\xc3\xa9.example\n1=a\0b\n", 34) + "2=\xff\xfe\n";
    ASSERT_TRUE(store_file::replace(file_, text).ok());
    const auto read = store_file::read(file_);
    ASSERT_TRUE(read.ok()) << read.error().description;
    EXPECT_TRUE(read.value().exists);
    EXPECT_EQ(read.value().data, text);
    EXPECT_EQ(namesIn(file_.parent_path()), std::set<std::wstring>{L"Brevant.conf"});

    // A second save replaces the whole file.
    ASSERT_TRUE(store_file::replace(file_, "[Settings]\n0=\n").ok());
    EXPECT_EQ(slurp(file_), "[Settings]\n0=\n");
    EXPECT_EQ(namesIn(file_.parent_path()), std::set<std::wstring>{L"Brevant.conf"});
}

TEST_F(StoreFileTest, AMissingFileHoldsNoSettingsYet) {
    const auto read = store_file::read(file_);
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.value().exists);
    EXPECT_TRUE(read.value().data.empty());
}

TEST_F(StoreFileTest, OnlyARegularFileIsReadOrReplaced) {
    fs::create_directories(file_);  // a folder where the file should be
    const auto read = store_file::read(file_);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().number, err::DeviceIOError);
    EXPECT_NE(read.error().description.find("is a folder, not a file"), std::string::npos)
        << read.error().description;
    EXPECT_NE(read.error().description.find("Brevant.conf"), std::string::npos);
    EXPECT_FALSE(store_file::replace(file_, "[Settings]\n").ok());
    EXPECT_TRUE(fs::is_directory(file_));

    const auto device = store_file::read(dir_ / L"NUL");
    ASSERT_FALSE(device.ok());
    EXPECT_NE(device.error().description.find("is a device"), std::string::npos)
        << device.error().description;
}

TEST_F(StoreFileTest, AFileLargerThanAnySettingsFileIsRefused) {
    fs::create_directories(file_.parent_path());
    HANDLE h = CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = static_cast<LONGLONG>(store_file::MaxSize) + 1;
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    const auto read = store_file::read(file_);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().description.find("is larger than 256 MB"), std::string::npos)
        << read.error().description;
}

TEST_F(StoreFileTest, AFailedSaveSaysWhyAndLeavesTheOldFileAsItWas) {
    ASSERT_TRUE(store_file::replace(file_, "[Settings]\n0=kept\n").ok());
    // Another program holds the file open and lets no one replace it meanwhile.
    HANDLE held = CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Status saved = store_file::replace(file_, "[Settings]\n0=lost\n");
    CloseHandle(held);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().number, err::DeviceIOError);
    EXPECT_NE(saved.error().description.find("while replacing"), std::string::npos)
        << saved.error().description;
    EXPECT_NE(saved.error().description.find("Brevant.conf"), std::string::npos);
    EXPECT_EQ(slurp(file_), "[Settings]\n0=kept\n");
    EXPECT_EQ(namesIn(file_.parent_path()), std::set<std::wstring>{L"Brevant.conf"});
}

TEST_F(StoreFileTest, ThroughALinkTheTargetIsReplacedAndTheLinkStays) {
    const fs::path real = dir_ / L"real.conf";
    spit(real, "[Settings]\n0=old\n");
    fs::create_directories(file_.parent_path());
    if (!CreateSymbolicLinkW(file_.c_str(), real.c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        !fs::is_symlink(file_))
        GTEST_SKIP() << "no symbolic link could be made here (not without the privilege on "
                        "Windows; wine 8 makes none)";
    ASSERT_TRUE(store_file::replace(file_, "[Settings]\n0=new\n").ok());
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(slurp(real), "[Settings]\n0=new\n");
    EXPECT_EQ(store_file::identity(file_), store_file::identity(real));
}

TEST_F(StoreFileTest, WhatAnInterruptedSaveLeftIsRemovedAndNothingElse) {
    fs::create_directories(file_.parent_path());
    const fs::path folder = file_.parent_path();
    for (const wchar_t* name :
         {L".Brevant.conf.brevant-save-a1B2c3", L".Brevant.conf.brevant-save-ZZZZZZ",
          L"Brevant.conf", L".Brevant.conf.a1b2c3", L".Brevant.conf.backup",
          L".Brevant.conf.brevant-save-toolong7", L".Brevant.conf.brevant-save-a1-b2c",
          L"other.brevant-save-a1b2c3"})
        spit(folder / name, "x");
    store_file::removeLeftovers(file_);
    EXPECT_EQ(namesIn(folder),
              (std::set<std::wstring>{
                  L"Brevant.conf", L".Brevant.conf.a1b2c3", L".Brevant.conf.backup",
                  L".Brevant.conf.brevant-save-toolong7", L".Brevant.conf.brevant-save-a1-b2c",
                  L"other.brevant-save-a1b2c3"}));
}

TEST_F(StoreFileTest, TwoSpellingsOfOneFileHaveOneIdentity) {
    ASSERT_TRUE(store_file::replace(file_, "[Settings]\n").ok());
    std::wstring upper = file_.wstring();
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    const fs::path roundabout = dir_ / L"Brevant" / L".." / L"Brevant" / L"Brevant.conf";
    EXPECT_EQ(store_file::identity(upper), store_file::identity(file_));
    EXPECT_EQ(store_file::identity(roundabout), store_file::identity(file_));
    // A file not made yet: its folder's name decides.
    const fs::path later = dir_ / L"Brevant" / L"later.conf";
    EXPECT_EQ(store_file::identity(later).fileName(), L"later.conf");
    EXPECT_EQ(store_file::identity(later).parent(), store_file::identity(file_).parent());
}

// A store whose folder is not made yet has the identity it will have once it is made,
// whatever name of the folder above it is used (here its short 8.3 name).
TEST_F(StoreFileTest, AFolderNotMadeYetHasOneIdentityByEveryNameAndOnceMade) {
    const fs::path above = dir_ / L"a long folder name";
    fs::create_directories(above);
    wchar_t shortName[MAX_PATH];
    const DWORD n = GetShortPathNameW(above.c_str(), shortName, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || fs::path(shortName).filename() == above.filename())
        GTEST_SKIP() << "this file system gives no short names";
    const fs::path byLongName = above / L"Brevant" / L"Brevant.conf";
    const fs::path byShortName = fs::path(shortName) / L"Brevant" / L"Brevant.conf";
    const file_system::Path before = store_file::identity(byLongName);
    EXPECT_EQ(store_file::identity(byShortName), before);
    ASSERT_TRUE(store_file::replace(byLongName, "[Settings]\n").ok());
    EXPECT_EQ(store_file::identity(byLongName), before);
    EXPECT_EQ(store_file::identity(byShortName), before);
}

}  // namespace
}  // namespace platform
