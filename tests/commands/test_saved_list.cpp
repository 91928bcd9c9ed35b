// With none running and no desktop for one to start on, --add, addresses and --import
// put their rows into the saved list itself, under the store's claim, as a Save merges
// them, and say so in their one line; a store that cannot be read is left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bookmarks/saved_list.h"
#include "commands/commands.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory, named after the test, that holds the store at
// Brevant/Brevant.conf. run() feeds a command line to its command as a start with no desktop, and
// everything the command says is gathered in said_.
class SavedListCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("brevant-saved-list-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears anything left by an earlier run under the same test name before the store's
        // folder is made.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Brevant");
        store_ = dir_ / "Brevant" / "Brevant.conf";
    }
    void TearDown() override {
        // Takes the error_code overload so a removal that fails cannot throw during teardown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Writes the section header, then `more` as it stands, then each row under its index as key,
    // so {"/a.example/"} becomes "0=/a.example/".
    void writeStore(const std::vector<std::string>& rows, const std::string& more = "") {
        std::ofstream out(store_, std::ios::binary);
        out << "[Settings]\n" << more;
        for (std::size_t i = 0; i < rows.size(); ++i) out << i << "=" << rows[i] << "\n";
    }
    // Reads rows back through the program's own SettingsStore and storedRows rather than parsing
    // the text here.
    std::vector<std::string> savedRows() {
        platform::SettingsStore store(platform::file_system::Path::fromText(store_.string()));
        return bookmarks::storedRows(store);
    }
    std::string storeText() {
        std::ifstream in(store_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs the command line as a start with no desktop: none is ever started.
    int run(const std::vector<std::string>& arguments) {
        said_.clear();
        const platform::CommandLine line = commands::readCommandLine(arguments);
        const platform::Command* command = line.command;
        // A command line that names no runnable command is a test failure; -1 is returned, a
        // status no case expects.
        if (command == nullptr || command->run == nullptr) {
            ADD_FAILURE() << "no command that runs for " << arguments.front();
            return -1;
        }
        // The first three Voice callbacks all append to said_, one line per message; the remaining
        // three are left empty.
        const auto keep = [this](const std::string& text) { said_ += text + "\n"; };
        const platform::Start start{
            platform::Voice{keep, keep, keep, {}, {}, {}},
            platform::file_system::Path::fromText(store_.string()),
            [] { return std::string("a Brevant was started without a desktop"); },
            /*desktop=*/false};
        return command->run(line, start);
    }

    fs::path dir_, store_;
    std::string said_;
};

TEST_F(SavedListCommands, RowsGoIntoTheSavedListAndTheLineSaysSo) {
    struct Case {
        const char* name;
        std::vector<std::string> stored;
        std::vector<std::string> arguments;
        std::vector<std::string> savedAfter;
        int status;
        std::string line;
    };
    const std::string file = (dir_ / "addresses.txt").string();
    const std::vector<std::string> sixty(60, "/full.example/");
    const Case cases[] = {
        {"add",
         {"/a.example/"},
         {"--add", "http://www.b.example/"},
         {"/a.example/", "|b.example/"},
         0,
         "The text was added to the saved list (no Brevant is running).\n"},
        {"addresses into a store not yet written",
         {},
         {"http://a.example/", "http://b.example/"},
         {"/a.example/", "/b.example/"},
         0,
         "The 2 texts were added to the saved list (no Brevant is running).\n"},
        {"import",
         {"/a.example/"},
         {"--import", file},
         {"/a.example/", "/c.example/", "/d.example/"},
         0,
         "Added 2 addresses to the saved list (no Brevant is running); 1 was already in the "
         "list.\n"},
        {"a full list",
         sixty,
         {"--add", "http://b.example/"},
         sixty,
         1,
         "brevant: nothing was added: the saved list " + store_.string() +
             " (no Brevant is running) is full (sixty items).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the store first lets a case with no stored rows start from a store not yet
        // written.
        fs::remove(store_);
        if (!c.stored.empty()) writeStore(c.stored);
        // Rewritten each pass; in the import case a.example is already stored, so 2 are added and
        // 1 is reported as already in the list.
        std::ofstream(file) << "http://a.example/\nhttp://c.example/\nhttp://d.example/\n";
        EXPECT_EQ(run(c.arguments), c.status);
        EXPECT_EQ(said_, c.line);
        EXPECT_EQ(savedRows(), c.savedAfter);
    }
}

TEST_F(SavedListCommands, TheRestOfTheStoreStaysAsItWas) {
    writeStore({"/a.example/"}, "BGCol=255\nFont=12\n");
    // The 63 characters compared are the header (11), the two kept keys (10 and 8), the two rows
    // (14 each) and the first two empty slots (3 each).
    ASSERT_EQ(run({"--add", "http://b.example/"}), 0) << said_;
    // Every slot written, as a Save writes them: the rows, then empty ones.
    EXPECT_EQ(storeText().substr(0, 63),
              "[Settings]\nBGCol=255\nFont=12\n0=/a.example/\n1=/b.example/\n2=\n3=\n");
}

TEST_F(SavedListCommands, AStoreThatCannotBeReadIsLeftAlone) {
    // A directory at the store's path makes reading fail; the command must report it, return 1,
    // and leave the directory in place.
    fs::create_directory(store_);  // no file to read rows from
    EXPECT_EQ(run({"--add", "http://b.example/"}), 1);
    EXPECT_NE(said_.find("brevant: the list cannot be read"), std::string::npos) << said_;
    EXPECT_NE(said_.find("; nothing was added.\n"), std::string::npos) << said_;
    EXPECT_TRUE(fs::is_directory(store_));
}

}  // namespace
