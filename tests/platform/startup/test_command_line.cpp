// The command line, read the same way on every system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/startup/command_line.h"

namespace platform {
namespace {

using Action = CommandLine::Action;

struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string text;     // Add
    std::string problem;  // Wrong: a part of its line
};

class CommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, ReadsWhatWasAsked) {
    const Case& c = GetParam();
    const CommandLine line = readCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.text, c.text);
    if (c.action == Action::Wrong) {
        EXPECT_NE(line.problem.find(c.problem), std::string::npos) << line.problem;
        EXPECT_NE(line.problem.find("--help"), std::string::npos) << line.problem;
        EXPECT_EQ(line.problem.find('\n'), std::string::npos) << "one line";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Invocations, CommandLineTable,
    ::testing::Values(
        Case{{}, Action::Run, "", ""}, Case{{"-h"}, Action::Help, "", ""},
        Case{{"--help"}, Action::Help, "", ""}, Case{{"-v"}, Action::Version, "", ""},
        Case{{"--version"}, Action::Version, "", ""},
        Case{{"--add", "http://a.example/x y"}, Action::Add, "http://a.example/x y", ""},
        Case{{"--add=http://b.example/?q=1=2"}, Action::Add, "http://b.example/?q=1=2", ""},
        // An empty text is the running program's to refuse, as with a drop.
        Case{{"--add", ""}, Action::Add, "", ""}, Case{{"--add="}, Action::Add, "", ""},
        // A text that looks like an option is still the text.
        Case{{"--add", "--help"}, Action::Add, "--help", ""},
        Case{{"--add", "line one\nline two"}, Action::Add, "line one\nline two", ""},
        Case{{"--nonsense"}, Action::Wrong, "", "\"--nonsense\""},
        Case{{"http://a.example"}, Action::Wrong, "", "\"http://a.example\""},
        Case{{"-help"}, Action::Wrong, "", "\"-help\""},
        Case{{"--add"}, Action::Wrong, "", "--add needs a text"},
        Case{{"-h", "-v"}, Action::Wrong, "", "\"-v\""},
        Case{{"--add", "a", "b"}, Action::Wrong, "", "\"b\""},
        Case{{"--version", "--add=x"}, Action::Wrong, "", "\"--add=x\""}));

TEST(CommandLine, ATextOverTheLimitIsAUsageError) {
    EXPECT_EQ(readCommandLine({"--add", std::string(kLongestAddedText, 'a')}).action, Action::Add);
    const CommandLine tooLong = readCommandLine({"--add", std::string(kLongestAddedText + 1, 'a')});
    EXPECT_EQ(tooLong.action, Action::Wrong);
    EXPECT_NE(tooLong.problem.find("1 MB"), std::string::npos);
}

TEST(CommandLine, HelpAndVersionSayWhatTheyShould) {
    EXPECT_EQ(versionText(), "Brevant 1.0.23\n");
    const std::string usage = usageText();
    for (const char* option : {"--add TEXT", "-h, --help", "-v, --version", "Exit status"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace platform
