// Where the store is: in the user's settings folder, or beside the program when a
// file named "portable" lies in the program's folder. Runs on Linux and,
// cross-built, under wine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/store_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

enum class Mark { None, File, Folder, LinkToFile, LinkToNothing };

TEST(StorePlace, BesideTheProgramOnlyWhenAFileMarksItsFolderPortable) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // A name beyond ASCII and with a space, as a folder a user unpacks into may have.
    fs::path root = fs::temp_directory_path() / fs::path(u8"brevant place \u00e9 ");
    root += std::to_string(now);
    const fs::path config = root / "config";
    struct Case {
        const char* name;
        Mark mark;
        bool beside;
    };
    const Case cases[] = {
        {"no mark", Mark::None, false},
        {"a file named portable", Mark::File, true},
        {"a folder named portable", Mark::Folder, false},
        {"a link to a file", Mark::LinkToFile, true},
        {"a link that leads nowhere", Mark::LinkToNothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = root / c.name;
        fs::create_directories(program);
        const fs::path mark = program / "portable";
        std::error_code linked;
        switch (c.mark) {
            case Mark::None: break;
            case Mark::File: std::ofstream(mark).put('\n'); break;
            case Mark::Folder: fs::create_directory(mark); break;
            case Mark::LinkToFile:
                std::ofstream(program / "elsewhere").put('\n');
                fs::create_symlink(program / "elsewhere", mark, linked);
                break;
            case Mark::LinkToNothing: fs::create_symlink(program / "gone", mark, linked); break;
        }
        // Windows lets only some accounts make symbolic links.
        if (linked) continue;
        const fs::path expected =
            c.beside ? program / "Brevant.conf" : config / "Brevant" / "Brevant.conf";
        EXPECT_EQ(store_file::pathFor("Brevant", program, config), expected);
    }
    // A program whose folder cannot be told keeps the usual place.
    EXPECT_EQ(store_file::pathFor("Brevant", fs::path(), config),
              config / "Brevant" / "Brevant.conf");
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace platform
