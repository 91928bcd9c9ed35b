// The command line, read the same way on every system.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "commands/commands.h"

namespace platform {
namespace {

// The command a line asks for, by what it does.
enum class Action { Run, Help, Version, Add, Import, Export, Autostart, Wrong };
Action actionOf(const CommandLine& line) {
    const Command* c = line.command;
    if (c == nullptr) return Action::Wrong;
    if (c == &commands::help) return Action::Help;
    if (c == &commands::version) return Action::Version;
    if (c == &commands::add || c == &commands::addresses) return Action::Add;
    if (c == &commands::importFile) return Action::Import;
    if (c == &commands::exportFile) return Action::Export;
    if (c == &commands::autostartSetting) return Action::Autostart;
    return c == &commands::run ? Action::Run : Action::Wrong;
}
using commands::kLongestAddedText;
using commands::readCommandLine;
using commands::usageText;
using commands::versionText;

struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::vector<std::string> texts;                    // Add
    std::string problem;                               // Wrong: a part of its line
    std::optional<std::string> folder = std::nullopt;  // Import: --folder's value
};

class CommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, ReadsWhatWasAsked) {
    const Case& c = GetParam();
    const CommandLine line = readCommandLine(c.arguments);
    EXPECT_EQ(actionOf(line), c.action);
    EXPECT_EQ(line.texts, c.texts);
    EXPECT_EQ(line.qualifier, c.folder);
    if (c.action == Action::Wrong) {
        EXPECT_NE(line.problem.find(c.problem), std::string::npos) << line.problem;
        EXPECT_NE(line.problem.find("--help"), std::string::npos) << line.problem;
        EXPECT_EQ(line.problem.find('\n'), std::string::npos) << "one line";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Invocations, CommandLineTable,
    ::testing::Values(
        Case{{}, Action::Run, {}, ""}, Case{{"-h"}, Action::Help, {}, ""},
        Case{{"--help"}, Action::Help, {}, ""}, Case{{"-v"}, Action::Version, {}, ""},
        Case{{"--version"}, Action::Version, {}, ""},
        // The start at sign-in: told without a value, set with "=on" or "=off" only.
        Case{{"--autostart"}, Action::Autostart, {}, ""},
        Case{{"--autostart=on"}, Action::Autostart, {"on"}, ""},
        Case{{"--autostart=off"}, Action::Autostart, {"off"}, ""},
        Case{{"--autostart=maybe"}, Action::Wrong, {}, "\"on\" or \"off\""},
        Case{{"--autostart", "on"}, Action::Wrong, {}, "one option at a time"},
        Case{{"--add", "http://a.example/x y"}, Action::Add, {"http://a.example/x y"}, ""},
        Case{{"--add=http://b.example/?q=1=2"}, Action::Add, {"http://b.example/?q=1=2"}, ""},
        // An empty text is the running program's to refuse, as with a drop.
        Case{{"--add", ""}, Action::Add, {""}, ""}, Case{{"--add="}, Action::Add, {""}, ""},
        // A text that looks like an option is still the text.
        Case{{"--add", "--help"}, Action::Add, {"--help"}, ""},
        Case{{"--add", "line one\nline two"}, Action::Add, {"line one\nline two"}, ""},
        // Addresses without an option: each added, in order, as given.
        Case{{"http://a.example"}, Action::Add, {"http://a.example"}, ""},
        Case{{"http://a.example", "b.example/x y", ""},
             Action::Add,
             {"http://a.example", "b.example/x y", ""},
             ""},
        Case{{"mailto:x@example.org", "-"}, Action::Add, {"mailto:x@example.org", "-"}, ""},
        // "--" ends the options: what follows is an address, whatever it looks like.
        Case{{"--", "-x.example", "--help"}, Action::Add, {"-x.example", "--help"}, ""},
        Case{{"a.example", "--", "-b"}, Action::Add, {"a.example", "-b"}, ""},
        Case{{"--"}, Action::Wrong, {}, "\"--\" needs an address"},
        Case{{"a.example", "--help"}, Action::Wrong, {}, "\"--help\" among the addresses"},
        Case{{"a.example", "-x"}, Action::Wrong, {}, "\"-x\" among the addresses"},
        Case{{"--nonsense"}, Action::Wrong, {}, "\"--nonsense\""},
        Case{{"-help"}, Action::Wrong, {}, "\"-help\""},
        Case{{"--add"}, Action::Wrong, {}, "--add needs a text"},
        Case{{"-h", "-v"}, Action::Wrong, {}, "\"-v\""},
        Case{{"--add", "a", "b"}, Action::Wrong, {}, "\"b\""},
        Case{{"--version", "--add=x"}, Action::Wrong, {}, "\"--add=x\""},
        Case{{"--import", "bookmarks.html"}, Action::Import, {"bookmarks.html"}, ""},
        Case{{"--import=-"}, Action::Import, {"-"}, ""},
        Case{{"--export", "-"}, Action::Export, {"-"}, ""},
        Case{{"--export=out.html"}, Action::Export, {"out.html"}, ""},
        Case{{"--import"}, Action::Wrong, {}, "--import needs a file"},
        Case{{"--import="}, Action::Wrong, {}, "--import needs a file"},
        Case{{"--export"}, Action::Wrong, {}, "--export needs a file"},
        Case{{"--export", "a.html", "b.html"}, Action::Wrong, {}, "\"b.html\" is one too many"},
        Case{{"--import", "a.html", "--export", "b.html"}, Action::Wrong, {}, "\"--export\""},
        // One folder of a browser's bookmarks: --folder only after --import's value.
        Case{{"--import", "a.html", "--folder", "Menu/Work"},
             Action::Import,
             {"a.html"},
             "",
             "Menu/Work"},
        Case{{"--import", "firefox", "--folder=Toolbar"},
             Action::Import,
             {"firefox"},
             "",
             "Toolbar"},
        Case{{"--import", "firefox", "--folder"}, Action::Wrong, {}, "--folder needs a value"},
        Case{{"--folder", "Toolbar", "--import", "firefox"}, Action::Wrong, {}, "\"--folder\""},
        Case{{"--export", "b.html", "--folder", "x"}, Action::Wrong, {}, "one too many"},
        Case{{"a.example", "--import", "x"}, Action::Wrong, {}, "\"--import\" among"}));

TEST(CommandLine, ATextOverTheLimitIsAUsageError) {
    const std::string longest(kLongestAddedText, 'a');
    EXPECT_EQ(actionOf(readCommandLine({"--add", longest})), Action::Add);
    EXPECT_EQ(actionOf(readCommandLine({"x.example", longest})), Action::Add);
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--add", longest + "a"}, {"x.example", longest + "a"}}) {
        const CommandLine tooLong = readCommandLine(arguments);
        EXPECT_EQ(actionOf(tooLong), Action::Wrong);
        EXPECT_NE(tooLong.problem.find("1 MB"), std::string::npos);
    }
}

// An address that names a file or folder becomes its file:// address, whole and
// escaped, from wherever it was named; one that does not is the text as given.
TEST(CommandLine, AFilesPathBecomesItsAddress) {
    namespace fs = std::filesystem;
    // (A name of its own: test programs may run side by side.)
    const std::string unique =
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const fs::path folder =
        fs::temp_directory_path() /
        (u8"brevant command line ü " + std::u8string(unique.begin(), unique.end()));
    fs::create_directories(folder);
    const fs::path page = folder / u8"a page#1.html";
    std::ofstream(page) << "x";
    const auto utf8 = [](const fs::path& path) {
        const std::u8string name = path.u8string();
        return std::string(name.begin(), name.end());
    };
    const std::string given = utf8(page);
    const std::string address = fileAddress(given);
    EXPECT_TRUE(address.starts_with("file:///")) << address;
    EXPECT_TRUE(
        address.ends_with("/brevant%20command%20line%20%C3%BC%20" + unique + "/a%20page%231.html"))
        << address;
    EXPECT_EQ(address.find('\\'), std::string::npos) << address;

    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const CommandLine line = readCommandLine({"a page#1.html", "./missing.html", "http://x", "."});
    fs::current_path(before);
    ASSERT_EQ(actionOf(line), Action::Add);
    EXPECT_EQ(line.texts, (std::vector<std::string>{address, "./missing.html", "http://x",
                                                    fileAddress(utf8(folder))}));
    // --add takes its text as it is.
    EXPECT_EQ(readCommandLine({"--add", given}).texts, std::vector<std::string>{given});
    fs::remove_all(folder);
}

TEST(CommandLine, HelpAndVersionSayWhatTheyShould) {
    EXPECT_EQ(versionText(), "Brevant 1.0.23\n");
    const std::string usage = usageText(HelpLayout::Terminal);
    for (const char* option : {"--add TEXT", "--import FILE", "--export FILE", "-h, --help",
                               "-v, --version", "Exit status", "--  "})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << "wrapped for a terminal: " << line;
}

// In a box the font is proportional and the box wraps: paragraphs are whole lines,
// each option a line of its own and its description the next, no columns of blanks.
TEST(CommandLine, HelpInABoxKeepsItsLayout) {
    const std::string box = usageText(HelpLayout::Box);
    std::vector<std::string> lines;
    std::istringstream in(box);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const char* option :
         {"--add TEXT", "--import FILE", "--export FILE", "--", "-h, --help", "-v, --version"}) {
        const auto at = std::find(lines.begin(), lines.end(), option);
        ASSERT_NE(at, lines.end()) << option;
        ASSERT_NE(at + 1, lines.end());
        EXPECT_TRUE((at + 1)->starts_with("    ") && (at + 1)->size() > 8) << *(at + 1);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Without an option, Brevant starts, or brings forward the Brevant already "
                        "running with the same list."),
              lines.end());
    for (const std::string& line : lines) {
        const std::size_t text = line.find_first_not_of(' ');
        if (text == std::string::npos) continue;
        EXPECT_EQ(line.find("  ", text), std::string::npos) << "a column of blanks: " << line;
    }
}

}  // namespace
}  // namespace platform
