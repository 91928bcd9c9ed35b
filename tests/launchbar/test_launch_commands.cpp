// The launchbar's launch commands: double-click on a row, "Launch Selected",
// "Open URL" and "Help". Each asks the desktop to open one target with the
// "open" verb, no arguments and a normal window, and leaves the list alone.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "launchbar/launchbar_window.h"
#include "platform/launch/shell_open.h"
#include "support/headless_program.h"

using testing_support::HeadlessProgram;

namespace {

const std::vector<std::string> kRows = {
    "|example.com/x", "/foo.org/a?b=1", "www.plain.net", "a|b/c", "|", "/", "//x", "||x",
};

class LaunchCommands : public ::testing::Test {
protected:
    void SetUp() override {
        std::map<std::string, std::string> store;
        for (std::size_t i = 0; i < kRows.size(); ++i) store[std::to_string(i)] = kRows[i];
        program.writeStore(store);
        storeBefore = program.storeText();
        bar = &program.start<LaunchbarWindow>();
        ASSERT_EQ(bar->list.rows(), kRows);
    }

    void select(int index) { bar->list.nativeSelect(index); }

    // The one shell request made since the last look, or nothing.
    std::optional<platform::HeadlessBackend::ShellCall> takeCall() {
        auto& calls = program.desktop->shellCalls;
        EXPECT_LE(calls.size(), 1u);
        if (calls.empty()) return std::nullopt;
        auto call = calls.back();
        calls.clear();
        return call;
    }

    void expectLaunched(const std::string& target) {
        auto call = takeCall();
        ASSERT_TRUE(call.has_value()) << "nothing launched, expected " << target;
        EXPECT_EQ(call->verb, "open");
        EXPECT_EQ(call->file, target);
        EXPECT_EQ(call->parameters, "");
        EXPECT_EQ(call->directory, "");
        EXPECT_EQ(call->showCommand, platform::shell::ShowNormal);
    }

    // Launching never edits the list, its selection or the store.
    void expectListUntouched(int selected) {
        EXPECT_EQ(bar->list.rows(), kRows);
        EXPECT_EQ(bar->list.peekListIndex(), selected);
        EXPECT_EQ(program.storeText(), storeBefore);
        EXPECT_TRUE(program.desktop->messages.empty());
    }

    HeadlessProgram program;
    LaunchbarWindow* bar = nullptr;
    std::string storeBefore;
};

struct RowCase {
    int index;
    const char* target;
};

class LaunchRow : public LaunchCommands, public ::testing::WithParamInterface<RowCase> {};

TEST_P(LaunchRow, DoubleClickOpensTheExpandedRow) {
    const auto& c = GetParam();
    select(c.index);
    bar->list.DblClick();
    expectLaunched(c.target);
    EXPECT_EQ(bar->selectedIndex, c.index);
    EXPECT_EQ(bar->selectedUrl, c.target);
    expectListUntouched(c.index);
}

TEST_P(LaunchRow, LaunchSelectedOpensTheSameAsADoubleClick) {
    const auto& c = GetParam();
    select(c.index);
    program.fire([&] { bar->launchSelected(); });
    expectLaunched(c.target);
    EXPECT_EQ(bar->selectedIndex, c.index);
    EXPECT_EQ(bar->selectedUrl, c.target);
    expectListUntouched(c.index);
}

// Only the first character is a marker; any later one is kept as it is.
INSTANTIATE_TEST_SUITE_P(Rows, LaunchRow,
                         ::testing::Values(RowCase{0, "http://www.example.com/x"},
                                           RowCase{1, "http://foo.org/a?b=1"},
                                           RowCase{2, "www.plain.net"}, RowCase{3, "a|b/c"},
                                           RowCase{4, "http://www."}, RowCase{5, "http://"},
                                           RowCase{6, "http:///x"}, RowCase{7, "http://www.|x"}));

TEST_F(LaunchCommands, DoubleClickWithNoRowSelectedStillAsksToOpenNothing) {
    select(2);
    bar->list.DblClick();
    (void)takeCall();
    select(-1);
    bar->list.DblClick();
    expectLaunched("");
    EXPECT_EQ(bar->selectedIndex, -1);
    EXPECT_EQ(bar->selectedUrl, "");
    expectListUntouched(-1);
}

TEST_F(LaunchCommands, LaunchSelectedWithNoRowSelectedDoesNothing) {
    select(0);
    bar->list.DblClick();
    (void)takeCall();
    select(-1);
    program.fire([&] { bar->launchSelected(); });
    EXPECT_FALSE(takeCall().has_value());
    // The fields keep what the last launch left.
    EXPECT_EQ(bar->selectedIndex, 0);
    EXPECT_EQ(bar->selectedUrl, "http://www.example.com/x");
    expectListUntouched(-1);
}

TEST_F(LaunchCommands, LaunchSelectedFromTheCommandMenu) {
    select(1);
    program.desktop->menuChoices.push_back("mnuLaunch");
    bar->list.MouseDown(platform::button::Right);
    EXPECT_EQ(program.desktop->menusOpened, std::vector<std::string>{"mnuCommands"});
    expectLaunched("http://foo.org/a?b=1");
    expectListUntouched(1);
}

TEST_F(LaunchCommands, RefusedLaunchSaysWhyOnceAndChangesNothing) {
    program.desktop->shellResults = {2, 31};
    select(0);
    bar->list.DblClick();
    expectLaunched("http://www.example.com/x");
    program.desktop->inputAnswers.push_back("missing.html");
    program.fire([&] { bar->openUrl(); });
    expectLaunched("missing.html");
    // This desktop's opener shows nothing when it fails: the shell open says it.
    EXPECT_EQ(program.desktop->messages,
              (std::vector<std::string>{"File not found",
                                        "No application is associated with this file type."}));
    EXPECT_EQ(program.desktop->captions, (std::vector<std::string>{"Brevant", "Brevant"}));
    program.desktop->messages.clear();
    expectListUntouched(0);
    EXPECT_TRUE(bar->Visible());
}

struct TypedCase {
    const char* name;
    std::optional<std::string> answer;  // nothing: Cancel
    std::optional<std::string> launched;
};

class OpenURL : public LaunchCommands, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(OpenURL, OpensWhatWasTypedExactly) {
    const auto& c = GetParam();
    select(3);
    program.fire([&] { bar->typedUrl = "left over"; });
    program.desktop->inputAnswers.push_back(c.answer);
    program.fire([&] { bar->openUrl(); });

    ASSERT_EQ(program.desktop->prompts.size(), 1u);
    EXPECT_EQ(program.desktop->prompts[0].first,
              "Enter the URL of the site you would like to view");
    EXPECT_EQ(program.desktop->prompts[0].second, "Open URL");
    EXPECT_EQ(bar->typedUrl, c.answer.value_or(""));
    if (c.launched) {
        expectLaunched(*c.launched);
    } else {
        EXPECT_FALSE(takeCall().has_value());
    }
    expectListUntouched(3);
}

// Typed text is neither trimmed nor expanded, and never added to the list.
INSTANTIATE_TEST_SUITE_P(
    Answers, OpenURL,
    ::testing::Values(TypedCase{"cancel", std::nullopt, std::nullopt},
                      TypedCase{"empty", std::string(), std::nullopt},
                      TypedCase{"address", "http://example.org/", "http://example.org/"},
                      TypedCase{"blanksKept", "  www.example.org ", "  www.example.org "},
                      TypedCase{"markerNotExpanded", "|example.org", "|example.org"},
                      TypedCase{"singleBlank", " ", " "},
#ifdef _WIN32
                      // A typed program is refused (see the launch rule's tests).
                      TypedCase{"document", "C:\\tools\\tool.txt", "C:\\tools\\tool.txt"}),
#else
                      TypedCase{"executable", "/usr/bin/tool.exe", "/usr/bin/tool.exe"}),
#endif
    [](const auto& info) { return std::string(info.param.name); });

// "Help" opens the guide: where the program's folder says it is, whether or not it is there.
struct HelpCase {
    const char* name;
    std::string programFolder;
    std::set<std::string> files;  // the files there are
    std::string opened;
    friend void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }
};

class Help : public LaunchCommands, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(Help, OpensTheGuideItFinds) {
    const HelpCase& c = GetParam();
    program.runtime->app().path = c.programFolder;
    program.desktop->files = c.files;
    select(4);
    program.fire([&] { bar->showHelp(); });
    expectLaunched(c.opened);
    expectListUntouched(4);
}

#ifdef _WIN32
// The compiled help file beside brevant.exe, found or not: a missing one fails to open.
INSTANTIATE_TEST_SUITE_P(Places, Help,
                         ::testing::Values(HelpCase{"besideTheProgram",
                                                    "C:\\Programs\\Brevant",
                                                    {},
                                                    "C:\\Programs\\Brevant\\BrevantHelp.chm"},
                                           HelpCase{"presentOrNot",
                                                    "C:\\Programs\\Brevant",
                                                    {"C:\\Programs\\Brevant\\BrevantHelp.chm"},
                                                    "C:\\Programs\\Brevant\\BrevantHelp.chm"},
                                           HelpCase{"noGuideFolder",
                                                    "D:\\Brevant",
                                                    {"D:\\Brevant\\guide\\index.html"},
                                                    "D:\\Brevant\\BrevantHelp.chm"}),
                         [](const auto& info) { return std::string(info.param.name); });
#else
// The HTML guide: beside the program first (a build tree), then in the documentation
// folder of the program's prefix; with neither, the first place, which fails to open.
INSTANTIATE_TEST_SUITE_P(
    Places, Help,
    ::testing::Values(HelpCase{"nowhere", "/opt/brevant", {}, "/opt/brevant/BrevantHelp.chm"},
                      HelpCase{"buildTree",
                               "/src/build",
                               {"/src/build/guide/index.html"},
                               "/src/build/guide/index.html"},
                      HelpCase{"installed",
                               "/usr/bin",
                               {"/usr/share/doc/brevant/guide/index.html"},
                               "/usr/share/doc/brevant/guide/index.html"},
                      HelpCase{
                          "besideBeforeInstalled",
                          "/usr/bin",
                          {"/usr/bin/guide/index.html", "/usr/share/doc/brevant/guide/index.html"},
                          "/usr/bin/guide/index.html"},
                      HelpCase{"ownPrefix",
                               "/home/ann/.local/bin",
                               {"/home/ann/.local/share/doc/brevant/guide/index.html",
                                "/usr/share/doc/brevant/guide/index.html"},
                               "/home/ann/.local/share/doc/brevant/guide/index.html"},
                      HelpCase{"anotherPrefixsGuideNotTaken",
                               "/opt/brevant/bin",
                               {"/usr/share/doc/brevant/guide/index.html"},
                               "/opt/brevant/bin/BrevantHelp.chm"},
                      HelpCase{"onlyThePageCounts",
                               "/usr/bin",
                               {"/usr/share/doc/brevant/guide/other.html"},
                               "/usr/bin/BrevantHelp.chm"}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
