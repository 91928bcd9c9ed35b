// Which files beside the store a start removes: only what an interrupted save of
// this program left, never a file of the user's that merely looks like one. Runs
// on Linux and, cross-built, under wine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/store_file.h"
#include "support/files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using test_files::slurp;
using test_files::spit;

class StoreLeftoversTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        // A name beyond ASCII, so that on Windows every path crosses the API as UTF-16.
        dir_ = fs::temp_directory_path() / fs::path(u8"brevant leftovers \u00e9 ");
        dir_ += std::to_string(now);
        fs::create_directories(dir_);
        file_ = dir_ / "Brevant.conf";
        spit(file_, "[Settings]\n0=kept\n");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path file_;
};

enum class What { File, Folder, Link };

TEST_F(StoreLeftoversTest, OnlyWhatASaveNamedIsRemoved) {
    struct Case {
        const char* name;
        What what;
        bool removed;
    };
    const Case cases[] = {
        // What a save names its temporary file: the marker, then six letters and digits.
        {".Brevant.conf.brevant-save-Ab3dE9", What::File, true},
        {".Brevant.conf.brevant-save-000000", What::File, true},
        {".Brevant.conf.brevant-save-zzzzzz", What::File, true},
        // The user's own: a backup, rsync's and earlier versions' temporary names.
        {".Brevant.conf.backup", What::File, false},
        {".Brevant.conf.Qw3rT5", What::File, false},
        {".Brevant.conf.brevant-save-", What::File, false},
        {".Brevant.conf.brevant-save-Ab3dE", What::File, false},
        {".Brevant.conf.brevant-save-Ab3dE97", What::File, false},
        {".Brevant.conf.brevant-save-Ab3-E9", What::File, false},
        {".Brevant.conf.brevant-save-Ab3 E9", What::File, false},
        {".Brevant.conf.brevant-save-Ab3.E9", What::File, false},
        {".Brevant.conf.brevant-save-Xy12Zq.old", What::File, false},
        {".Brevant.conf.BREVANT-SAVE-Mn4pQ7", What::File, false},
        {".BREVANT.CONF.brevant-save-Rs5tU8", What::File, false},
        {"Brevant.conf.brevant-save-Vw6xY9", What::File, false},
        {".Other.conf.brevant-save-Ab3dE9", What::File, false},
        // The right name on something a save never makes.
        {".Brevant.conf.brevant-save-Fo1der", What::Folder, false},
        {".Brevant.conf.brevant-save-L1nk00", What::Link, false},
    };
    const fs::path linked = dir_ / "linked.txt";
    spit(linked, "the target of a link");
    bool linkMade = false;
    for (const Case& c : cases) {
        const fs::path path = dir_ / c.name;
        if (c.what == What::File) spit(path, std::string("content of ") + c.name);
        if (c.what == What::Folder) fs::create_directory(path);
        if (c.what == What::Link) {
            std::error_code ec;
            fs::create_symlink(linked, path, ec);
            linkMade = !ec;
        }
    }
    store_file::removeLeftovers(file_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / c.name;
        if (c.what == What::Link && !linkMade) continue;  // wine 8 makes no symbolic links
        EXPECT_EQ(!fs::exists(fs::symlink_status(path)), c.removed);
        if (c.what == What::File && !c.removed) {
            EXPECT_EQ(slurp(path), std::string("content of ") + c.name);
        }
    }
    EXPECT_EQ(slurp(linked), "the target of a link");
    EXPECT_EQ(slurp(file_), "[Settings]\n0=kept\n");
}

}  // namespace
}  // namespace platform
