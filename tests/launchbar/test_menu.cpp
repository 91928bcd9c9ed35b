// The launchbar's command menu: its items in order, the handler each one runs
// when chosen from the pop-up, and which presses open the pop-up.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "launchbar/launchbar_window.h"
#include "support/headless_program.h"

using testing_support::HeadlessProgram;

namespace {

// The guide "Help" opens for a program in /opt/brevant with no guide installed.
#ifdef _WIN32
constexpr const char* kGuide = "/opt/brevant\\BrevantHelp.chm";
#else
constexpr const char* kGuide = "/opt/brevant/BrevantHelp.chm";
#endif

// Everything a command of the menu can change, as the user or the store sees it.
struct Observed {
    std::vector<std::string> rows;
    int selected = -1;
    std::string slot0, slot2;  // a fresh reader's view of the stored list
    std::optional<std::string> clipboard;
    std::vector<std::string> launched;  // files handed to the shell
    std::vector<std::string> prompts;   // titles of input prompts
    std::vector<std::string> shown;     // windows shown since the press
    bool barVisible = false;
    bool ended = false;
};

void expectSame(const Observed& actual, const Observed& expected) {
    EXPECT_EQ(actual.rows, expected.rows);
    EXPECT_EQ(actual.selected, expected.selected);
    EXPECT_EQ(actual.slot0, expected.slot0);
    EXPECT_EQ(actual.slot2, expected.slot2);
    EXPECT_EQ(actual.clipboard, expected.clipboard);
    EXPECT_EQ(actual.launched, expected.launched);
    EXPECT_EQ(actual.prompts, expected.prompts);
    EXPECT_EQ(actual.shown, expected.shown);
    EXPECT_EQ(actual.barVisible, expected.barVisible);
    EXPECT_EQ(actual.ended, expected.ended);
}

// A running launchbar with two saved rows and one added but not saved, the second row
// selected, text on the clipboard and an answer ready for the Open URL prompt.
class CommandMenu : public ::testing::Test {
protected:
    CommandMenu() {
        program.writeStore({{"0", "|example.com"}, {"1", "/foo.org"}});
        bar = &program.start<LaunchbarWindow>();
        program.fire([&] { bar->list.AddItem("/added.org"); });
        bar->list.nativeSelect(1);
        desktop().clipboard = "http://www.paste.net";
        desktop().inputAnswers.push_back("http://typed.org");
        logMark = desktop().log.size();
    }

    platform::HeadlessBackend& desktop() { return *program.desktop; }

    // A right press on the list with the user's answer to the pop-up scripted.
    void rightPressChoosing(std::optional<std::string> item, std::int16_t button = 2,
                            std::int16_t shift = 0) {
        desktop().menuChoices.push_back(std::move(item));
        bar->list.MouseDown(button, shift);
    }

    Observed observe() {
        Observed o;
        o.rows = bar->list.rows();
        o.selected = bar->list.peekListIndex();
        o.slot0 = program.stored("0");
        o.slot2 = program.stored("2");
        o.clipboard = desktop().clipboard;
        for (const auto& call : desktop().shellCalls) o.launched.push_back(call.file);
        for (const auto& prompt : desktop().prompts) o.prompts.push_back(prompt.second);
        for (std::size_t i = logMark; i < desktop().log.size(); ++i) {
            const std::string& line = desktop().log[i];
            for (const char* window : {"Form1", "Form2", "frmAbout"})
                if (line == std::string("show ") + window) o.shown.push_back(window);
        }
        o.barVisible = bar->Visible();
        o.ended = desktop().endCalled;
        return o;
    }

    HeadlessProgram program;
    LaunchbarWindow* bar = nullptr;
    std::size_t logMark = 0;
};

// The menu in order. The effect turns the state before the choice into the state after
// it; separators have none.
struct MenuRow {
    const char* name;
    const char* caption;
    void (*effect)(Observed&);
};

const MenuRow kMenu[] = {
    {"mnuLaunch", "Launch Selected", [](Observed& o) { o.launched = {"http://foo.org"}; }},
    {"mnuHide", "Hide Launchbar",
     [](Observed& o) {
         o.barVisible = false;
         o.shown = {"Form2"};
     }},
    {"Sep6", "-", nullptr},
    {"mnuCopy", "Copy Selected", [](Observed& o) { o.clipboard = "http://foo.org"; }},
    {"mnuAddClip", "Paste from Clipboard", [](Observed& o) { o.rows.push_back("|paste.net"); }},
    {"mnuRemove", "Remove Selected",
     [](Observed& o) {
         o.rows = {"|example.com", "/added.org"};
         o.selected = -1;
     }},
    {"Sep2", "-", nullptr},
    {"mnuSaveAll", "Save List", [](Observed& o) { o.slot2 = "/added.org"; }},
    {"mnuClearList", "Clear List",
     [](Observed& o) {
         o.rows.clear();
         o.selected = -1;
     }},
    {"mnuWipeList", "Wipe List",
     [](Observed& o) {
         o.rows.clear();
         o.selected = -1;
         o.slot0.clear();
         o.slot2.clear();
     }},
    {"Sep3", "-", nullptr},
    {"mnuOpenURL", "Open URL",
     [](Observed& o) {
         o.prompts = {"Open URL"};
         o.launched = {"http://typed.org"};
     }},
    {"Sep8", "-", nullptr},
    {"mnuHelp", "Help", [](Observed& o) { o.launched = {kGuide}; }},
    {"mnuAbout", "About Brevant",
     [](Observed& o) {
         o.barVisible = false;
         o.shown = {"frmAbout"};
     }},
    {"mnuExit", "Exit",
     [](Observed& o) {
         o.barVisible = false;
         o.ended = true;
     }},
};
constexpr std::size_t kMenuSize = std::size(kMenu);

}  // namespace

TEST_F(CommandMenu, IsAHiddenTopLevelMenuOfSixteenItems) {
    EXPECT_EQ(bar->commandMenu.name, "mnuCommands");
    EXPECT_EQ(bar->commandMenu.caption, "&Commands");
    EXPECT_FALSE(bar->commandMenu.visible) << "a pop-up only, never a menu bar";
    EXPECT_EQ(bar->commandMenu.items.size(), kMenuSize);
}

class CommandMenuItem : public CommandMenu, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CommandMenuItem, HasItsNameAndCaptionAndRunsItsHandlerWhenChosen) {
    const std::size_t at = GetParam();
    const MenuRow& row = kMenu[at];
    ASSERT_LT(at, bar->commandMenu.items.size());
    EXPECT_EQ(bar->commandMenu.items[at].name, row.name);
    EXPECT_EQ(bar->commandMenu.items[at].caption, row.caption);

    Observed expected = observe();
    ASSERT_EQ(expected.rows, (std::vector<std::string>{"|example.com", "/foo.org", "/added.org"}));
    ASSERT_TRUE(expected.barVisible);
    if (row.effect) row.effect(expected);

    rightPressChoosing(row.name);
    EXPECT_EQ(desktop().menusOpened, std::vector<std::string>{"mnuCommands"});
    expectSame(observe(), expected);
}

INSTANTIATE_TEST_SUITE_P(InOrder, CommandMenuItem, ::testing::Range<std::size_t>(0, kMenuSize),
                         [](const auto& info) { return std::string(kMenu[info.param].name); });

struct Press {
    const char* name;
    std::int16_t button, shift;
    bool opensMenu;
};

class ListPress : public CommandMenu, public ::testing::WithParamInterface<Press> {};

TEST_P(ListPress, OnlyTheRightButtonAloneOpensTheMenu) {
    const Press& p = GetParam();
    Observed expected = observe();
    if (p.opensMenu) expected.clipboard = "http://foo.org";

    rightPressChoosing("mnuCopy", p.button, p.shift);
    EXPECT_EQ(desktop().menusOpened.size(), p.opensMenu ? 1u : 0u);
    expectSame(observe(), expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ListPress,
                         ::testing::Values(Press{"left", 1, 0, false}, Press{"right", 2, 0, true},
                                           Press{"rightWithShift", 2, 1, true},
                                           Press{"leftAndRight", 3, 0, false},
                                           Press{"middle", 4, 0, false},
                                           Press{"rightAndMiddle", 6, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    std::int16_t keyCode, shift;
    bool opensMenu;  // at the list's selected row, "Copy Selected" chosen
    bool launches;   // the selected row, as a double-click does
};

class ListKey : public CommandMenu, public ::testing::WithParamInterface<KeyCase> {};

// The keyboard's way to the commands, with the second row selected.
TEST_P(ListKey, MenuKeysOpenTheMenuAtTheSelectionAndReturnLaunches) {
    const KeyCase& k = GetParam();
    Observed expected = observe();
    if (k.opensMenu) expected.clipboard = "http://foo.org";
    if (k.launches) expected.launched = {"http://foo.org"};

    desktop().menuChoices.push_back("mnuCopy");
    const std::int16_t left = bar->list.KeyDown(k.keyCode, k.shift);
    EXPECT_EQ(desktop().menuAnchors,
              k.opensMenu ? std::vector<std::string>{"ListBox2"} : std::vector<std::string>{});
    EXPECT_EQ(left, k.opensMenu || k.launches ? 0 : k.keyCode)
        << "a key the handler used does not reach the list's own handling";
    expectSame(observe(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListKey,
    ::testing::Values(KeyCase{"menuKey", platform::key::Apps, 0, true, false},
                      KeyCase{"shiftF10", platform::key::F10, platform::shift::Shift, true, false},
                      KeyCase{"f10Alone", platform::key::F10, 0, false, false},
                      KeyCase{"ctrlShiftF10", platform::key::F10, 3, false, false},
                      KeyCase{"returnKey", platform::key::Return, 0, false, true},
                      KeyCase{"altReturn", platform::key::Return, platform::shift::Alt, false,
                              false},
                      KeyCase{"arrowDown", platform::key::Down, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandMenu, ReturnWithNothingSelectedLaunchesNothing) {
    bar->list.nativeSelect(-1);
    EXPECT_EQ(bar->list.KeyDown(platform::key::Return), 0);
    EXPECT_TRUE(desktop().shellCalls.empty());
}

TEST_F(CommandMenu, DismissingThePopUpChangesNothingAndKeepsTheSelection) {
    const Observed before = observe();
    rightPressChoosing(std::nullopt);
    EXPECT_EQ(desktop().menusOpened.size(), 1u);
    expectSame(observe(), before);
    EXPECT_EQ(bar->list.ListIndex(), 1) << "a right press never moves the selection";

    // With nothing selected the press selects nothing either.
    bar->list.nativeSelect(-1);
    rightPressChoosing(std::nullopt);
    EXPECT_EQ(bar->list.ListIndex(), -1);
}

TEST_F(CommandMenu, RightPressesOnTheLabelsOpenNoMenu) {
    for (platform::Label* label : {&bar->hideLabel, &bar->moveLabel}) {
        desktop().menuChoices.push_back("mnuCopy");
        label->MouseDown(2);
        EXPECT_TRUE(desktop().menusOpened.empty()) << label->name();
        desktop().menuChoices.clear();
    }
    EXPECT_EQ(desktop().clipboard, "http://www.paste.net");
}
