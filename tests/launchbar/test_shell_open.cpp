// shellOpen: what it asks of the desktop (verb, target, arguments and the
// show command), and how it reports each answer the desktop can give.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "launchbar/shell_open.h"
#include "platform/launch/shell_failures.h"
#include "support/headless_program.h"

using launch::FailureRecord;
using launch::shellOpen;
using testing_support::HeadlessProgram;

namespace {

// Codes without a number of their own: &H80040418 plus the code, as a signed 32-bit value.
constexpr std::int32_t kBase = -2147220456;
constexpr const char* kOther =
    "An error occurred occurred whilst trying to open or print the selected file.";

struct AnswerCase {
    std::int32_t code;
    bool accepted;
    std::int32_t number;  // when refused
    const char* description;
};

class ShellOpenAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ShellOpenAnswer, IsReportedAsTheTableSays) {
    HeadlessProgram program;
    const auto& c = GetParam();
    program.desktop->shellResults.push_back(c.code);
    const FailureRecord untouched{1234, "untouched", "untouched"};
    FailureRecord failure = untouched;
    bool accepted = false;
    program.fire([&] { accepted = shellOpen("http://example.com", 10, "", "", "open", &failure); });
    ASSERT_EQ(program.desktop->shellCalls.size(), 1u);
    EXPECT_EQ(accepted, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(failure.number, untouched.number);
        EXPECT_EQ(failure.source, untouched.source);
        EXPECT_EQ(failure.description, untouched.description);
    } else {
        EXPECT_EQ(failure.number, c.number);
        EXPECT_EQ(failure.source, "brevant.GShell");
        EXPECT_EQ(failure.description, c.description);
    }
    // This desktop's opener shows nothing when it fails: the shell open shows the words.
    if (c.accepted) {
        EXPECT_TRUE(program.desktop->messages.empty());
    } else {
        EXPECT_EQ(program.desktop->messages, std::vector<std::string>{c.description});
        EXPECT_EQ(program.desktop->captions, std::vector<std::string>{"Brevant"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ShellOpenAnswer,
    ::testing::Values(
        AnswerCase{std::numeric_limits<std::int32_t>::min(), true, 0, ""},
        AnswerCase{-1, true, 0, ""}, AnswerCase{0, false, 7, "Out of memory"},
        AnswerCase{1, false, kBase + 1, kOther}, AnswerCase{2, false, 53, "File not found"},
        AnswerCase{3, false, 76, "Path not found"}, AnswerCase{4, false, kBase + 4, kOther},
        AnswerCase{5, false, 75, "Path/file access error"}, AnswerCase{6, false, kBase + 6, kOther},
        AnswerCase{7, false, kBase + 7, kOther}, AnswerCase{8, false, 7, "Out of memory"},
        AnswerCase{9, false, kBase + 9, kOther}, AnswerCase{10, false, kBase + 10, kOther},
        AnswerCase{11, false, kBase + 11, "The executable file is invalid or corrupt"},
        AnswerCase{12, false, kBase + 12, kOther}, AnswerCase{13, false, kBase + 13, kOther},
        AnswerCase{14, false, kBase + 14, kOther}, AnswerCase{15, false, kBase + 15, kOther},
        AnswerCase{16, false, kBase + 16, kOther}, AnswerCase{17, false, kBase + 17, kOther},
        AnswerCase{18, false, kBase + 18, kOther}, AnswerCase{19, false, kBase + 19, kOther},
        AnswerCase{20, false, kBase + 20, kOther}, AnswerCase{21, false, kBase + 21, kOther},
        AnswerCase{22, false, kBase + 22, kOther}, AnswerCase{23, false, kBase + 23, kOther},
        AnswerCase{24, false, kBase + 24, kOther}, AnswerCase{25, false, kBase + 25, kOther},
        AnswerCase{26, false, 75, "A sharing violation occurred."},
        AnswerCase{27, false, kBase + 27, "This file type does not have a valid file association."},
        AnswerCase{28, false, 286,
                   "The file could not be opened due to time out.  Please try again in a moment."},
        AnswerCase{29, false, 285,
                   "The file could not be opened because the DDE transaction failed.  Please try "
                   "again in a moment."},
        AnswerCase{30, false, 285,
                   "The file could not be opened because the target application is busy.  Please "
                   "try again in a moment."},
        AnswerCase{31, false, kBase + 31, "No application is associated with this file type."},
        AnswerCase{32, false, 48, "The specified dynamic-link library was not found."},
        AnswerCase{33, true, 0, ""}, AnswerCase{42, true, 0, ""}),
    [](const auto& info) {
        const auto code = info.param.code;
        return code < 0 ? "minus" + std::to_string(-static_cast<std::int64_t>(code))
                        : std::to_string(code);
    });

TEST(ShellOpenFailure, DefaultNumbersAreTheSigned32BitSum) {
    EXPECT_EQ(kBase, static_cast<std::int32_t>(0x80040418u));
    EXPECT_EQ(launch::failureFor(31).number, -2147220425);
}

TEST(ShellOpenFailure, SourceNamesTheRunningExecutable) {
    HeadlessProgram program;
    program.runtime->app().exeName = "launchbar";
    program.desktop->shellResults.push_back(2);
    FailureRecord failure;
    program.fire([&] { (void)shellOpen("x", 10, "", "", "open", &failure); });
    EXPECT_EQ(failure.source, "launchbar.GShell");
}

TEST(ShellOpenFailure, RefusalWithoutARecordReturnsFalseAndSaysWhy) {
    HeadlessProgram program;
    program.desktop->shellResults.push_back(31);
    bool accepted = true;
    program.fire([&] { accepted = shellOpen("notes.txt", 10, "", "", "open"); });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(program.desktop->messages,
              std::vector<std::string>{"No application is associated with this file type."});
}

TEST(ShellOpenFailure, OpenerThatFailsAfterTheLaunchIsToldAsAnEvent) {
    HeadlessProgram program;
    // Between events, after the launch returned: the box is shown as an event of its own.
    program.runtime->reportOpenFailure(platform::shell::failureText(platform::shell::FileNotFound));
    EXPECT_EQ(program.desktop->messages, std::vector<std::string>{"File not found"});
    EXPECT_EQ(program.desktop->captions, std::vector<std::string>{"Brevant"});
}

struct RequestCase {
    const char* name;
    const char* target;
    std::int32_t show;
    const char* parameters;
    const char* directory;
    const char* verb;
    std::int32_t expectedShow;
};

class ShellOpenRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ShellOpenRequest, PassesTheTargetWithTheRightShowCommand) {
    HeadlessProgram program;
    const auto& c = GetParam();
    bool accepted = false;
    program.fire(
        [&] { accepted = shellOpen(c.target, c.show, c.parameters, c.directory, c.verb); });
    EXPECT_TRUE(accepted);
    ASSERT_EQ(program.desktop->shellCalls.size(), 1u);
    const auto& call = program.desktop->shellCalls[0];
    EXPECT_EQ(call.verb, c.verb);
    EXPECT_EQ(call.file, c.target);
    EXPECT_EQ(call.parameters, c.parameters);
    EXPECT_EQ(call.directory, c.directory);
    EXPECT_EQ(call.showCommand, c.expectedShow);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ShellOpenRequest,
    ::testing::Values(
        // Without arguments or folder the window always opens normally.
        RequestCase{"bareDefault", "http://example.com", 10, "", "", "open", 1},
        RequestCase{"bareHidden", "notes.txt", 0, "", "", "open", 1},
        RequestCase{"bareMaximised", "notes.txt", 3, "", "", "print", 1},
        RequestCase{"bareExecutable", "/opt/tool/SETUP.EXE.log", 10, "", "", "open", 1},
        // With either, the show command given is passed on...
        RequestCase{"withArguments", "notes.txt", 3, "-p", "", "print", 3},
        RequestCase{"withFolder", "notes.txt", 7, "", "/tmp", "open", 7},
        RequestCase{"withBoth", "http://example.com", 10, "a b", "/srv", "open", 10},
        // ...unless the target holds ".exe", in any case, anywhere in it (a name that ends
        // in it is a program, which is refused before the shell is asked).
        RequestCase{"exeWithArguments", "setup.exe.txt", 3, "/quiet", "", "open", 0},
        RequestCase{"exeMixedCaseWithFolder", "Tools/Setup.Exe.txt", 5, "", "/tmp", "open", 0},
        RequestCase{"exeInsideName", "archive.exec.txt", 5, "-x", "", "open", 0},
        RequestCase{"exeInsideFolder", "/a.EXE/readme.txt", 5, "-x", "", "open", 0},
        RequestCase{"noDotBeforeExe", "exe_notes.txt", 5, "-x", "", "open", 5},
        RequestCase{"shortExtension", "setup.ex", 5, "-x", "", "open", 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
