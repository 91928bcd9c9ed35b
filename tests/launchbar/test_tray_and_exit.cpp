// Hiding the launchbar to the mini window, the notification icon's presses,
// the bolt's double-click back, and Exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "launchbar/launchbar_window.h"
#include "miniwindow/mini_window.h"
#include "platform/forms/dataobject.h"
#include "platform/forms/runtime.h"
#include "support/headless_program.h"

using platform::Single;
using testing_support::HeadlessProgram;

namespace {

int count(const std::vector<std::string>& log, const std::string& what) {
    return static_cast<int>(std::count(log.begin(), log.end(), what));
}

// ---------------------------------------------------------------- the two windows

enum class Input {
    HideLabel,     // the "Hide" label
    HideMenu,      // "Hide Launchbar" on the command menu
    IconLeft,      // left press on the notification icon
    IconRight,     // right press on the notification icon
    IconMiddle,    // middle press on the notification icon
    IconDouble,    // double-click on the notification icon
    BoltDblClick,  // double-click on the mini window's bolt
    TrayLost,      // the desktop's notification area went away
    SecondStart,   // the program started again on the same settings
};

// What the user sees: each window shown or not, topmost or not.
struct Windows {
    bool barShown, barTopmost;
    bool miniShown, miniTopmost;
    bool operator==(const Windows&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Windows& w) {
    return os << "{bar " << (w.barShown ? "shown" : "hidden") << (w.barTopmost ? " topmost" : "")
              << ", mini " << (w.miniShown ? "shown" : "hidden")
              << (w.miniTopmost ? " topmost" : "") << "}";
}

// The states the inputs lead to.
constexpr Windows kBar{true, true, false, false};
constexpr Windows kMiniByHide{false, false, true, true};
constexpr Windows kMiniByIcon{false, true, true, true};
constexpr Windows kMiniByIconNotTopmost{false, true, true, false};
constexpr Windows kIconOnly{false, true, false, true};
constexpr Windows kIconOnlyMiniNotTopmost{false, true, false, false};
constexpr Windows kIconOnlyBarNotTopmost{false, false, false, true};

class TwoWindows : public ::testing::Test {
protected:
    void SetUp() override { bar = &program.start<LaunchbarWindow>(); }

    // A press on the notification icon, as the desktop reports it.
    void icon(platform::TrayPress press) { program.desktop->pressTrayIcon(press); }

    void send(Input input) {
        switch (input) {
            case Input::HideLabel: bar->hideLabel.Click(); break;
            case Input::HideMenu: program.fire([&] { bar->hideLaunchbar(); }); break;
            case Input::IconLeft: icon(platform::TrayPress::Left); break;
            case Input::IconRight: icon(platform::TrayPress::Right); break;
            case Input::IconMiddle: icon(platform::TrayPress::Middle); break;
            case Input::IconDouble: icon(platform::TrayPress::DoubleClick); break;
            case Input::BoltDblClick: mini().bolt.DblClick(); break;
            case Input::TrayLost: program.runtime->trayHostLost(); break;
            case Input::SecondStart: program.fire([&] { bar->comeForward(); }); break;
        }
    }

    MiniWindow& mini() { return platform::form<MiniWindow>(); }

    Windows windows() {
        MiniWindow& m = mini();
        return {bar->Visible(), bar->topmost(), m.loaded() && m.Visible(),
                m.loaded() && m.topmost()};
    }

    HeadlessProgram program;
    LaunchbarWindow* bar = nullptr;
};

struct Step {
    Input input;
    Windows after;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
};

class WindowSequence : public TwoWindows, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(WindowSequence, EachInputLeadsToTheExpectedWindows) {
    ASSERT_EQ(windows(), kBar);
    const auto& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        send(steps[i].input);
        EXPECT_EQ(windows(), steps[i].after) << "after step " << i;
    }
    // However the run went, the mini window was created once and flashed once.
    EXPECT_LE(count(program.desktop->log, "load Form2"), 1);
    EXPECT_EQ(count(program.desktop->log, "load Form4"), mini().loaded() ? 1 : 0);
    EXPECT_EQ(count(program.desktop->log, "show Form4"), mini().loaded() ? 1 : 0);
    EXPECT_EQ(count(program.desktop->log, "unload Form2"), 0);
}

using I = Input;

INSTANTIATE_TEST_SUITE_P(
    Sequences, WindowSequence,
    ::testing::Values(
        SequenceCase{"hideLabelAndBack",
                     {{I::HideLabel, kMiniByHide},
                      {I::BoltDblClick, kBar},
                      {I::HideLabel, kMiniByHide},
                      {I::BoltDblClick, kBar}}},
        SequenceCase{"hideMenuAndBack", {{I::HideMenu, kMiniByHide}, {I::BoltDblClick, kBar}}},
        // A left press leaves the launchbar topmost, and the mini window as it was.
        SequenceCase{"iconLeftFirst",
                     {{I::IconLeft, kMiniByIcon},
                      {I::BoltDblClick, kBar},
                      {I::IconLeft, kMiniByIconNotTopmost},
                      {I::IconLeft, kMiniByIconNotTopmost},
                      {I::HideLabel, kMiniByHide},
                      {I::BoltDblClick, kBar}}},
        SequenceCase{"iconRightFirst",
                     {{I::IconRight, kIconOnly},
                      {I::IconLeft, kMiniByIcon},
                      {I::IconRight, kIconOnly},
                      {I::IconLeft, kMiniByIcon},
                      {I::BoltDblClick, kBar}}},
        SequenceCase{"iconRightAfterRestore",
                     {{I::HideLabel, kMiniByHide},
                      {I::BoltDblClick, kBar},
                      {I::IconRight, kIconOnlyMiniNotTopmost},
                      {I::IconLeft, kMiniByIconNotTopmost}}},
        SequenceCase{"iconRightFromMini",
                     {{I::HideLabel, kMiniByHide},
                      {I::IconRight, kIconOnlyBarNotTopmost},
                      {I::IconLeft, kMiniByHide},
                      {I::BoltDblClick, kBar}}},
        SequenceCase{"hideFromIconState",
                     {{I::IconRight, kIconOnly},
                      {I::HideMenu, kMiniByHide},
                      {I::BoltDblClick, kBar},
                      {I::HideLabel, kMiniByHide}}},
        // The icon's other presses change nothing.
        SequenceCase{"iconOtherPresses",
                     {{I::IconMiddle, kBar},
                      {I::IconDouble, kBar},
                      {I::HideLabel, kMiniByHide},
                      {I::IconMiddle, kMiniByHide},
                      {I::IconDouble, kMiniByHide},
                      {I::IconRight, kIconOnlyBarNotTopmost},
                      {I::IconDouble, kIconOnlyBarNotTopmost}}},
        // A right press before the mini window was ever shown still loads it once.
        SequenceCase{"rightThenBack",
                     {{I::IconRight, kIconOnly},
                      {I::IconMiddle, kIconOnly},
                      {I::IconLeft, kMiniByIcon},
                      {I::BoltDblClick, kBar},
                      {I::IconLeft, kMiniByIconNotTopmost},
                      {I::BoltDblClick, kBar}}},
        // Without the icon, a program with no window shown would be out of reach.
        SequenceCase{
            "trayLostWithNothingShown",
            {{I::IconRight, kIconOnly}, {I::TrayLost, kMiniByIcon}, {I::BoltDblClick, kBar}}},
        SequenceCase{
            "trayLostWithAWindowShown",
            {{I::TrayLost, kBar}, {I::HideLabel, kMiniByHide}, {I::TrayLost, kMiniByHide}}},
        // A second start brings the launchbar forward, as the bolt's double-click.
        SequenceCase{"secondStart",
                     {{I::SecondStart, kBar},
                      {I::HideLabel, kMiniByHide},
                      {I::SecondStart, kBar},
                      {I::IconRight, kIconOnlyMiniNotTopmost},
                      {I::SecondStart, kBar}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoWindows, HideTakesItsStepsInOrder) {
    program.desktop->log.clear();
    send(Input::HideLabel);
    // The first time the mini window loads: it makes itself topmost and flashes.
    EXPECT_EQ(
        program.desktop->log,
        (std::vector<std::string>{"topmost Form1 0", "hide Form1", "load Form2", "topmost Form2 1",
                                  "load Form4", "show Form4", "show Form2", "refresh Form2"}));

    send(Input::BoltDblClick);
    program.desktop->log.clear();
    send(Input::HideMenu);
    EXPECT_EQ(program.desktop->log,
              (std::vector<std::string>{"topmost Form1 0", "hide Form1", "show Form2",
                                        "topmost Form2 1", "refresh Form2"}));
}

TEST_F(TwoWindows, BoltDoubleClickTakesItsStepsInOrder) {
    send(Input::HideLabel);
    program.desktop->log.clear();
    send(Input::BoltDblClick);
    EXPECT_EQ(program.desktop->log,
              (std::vector<std::string>{"topmost Form2 0", "topmost Form1 1", "hide Form2",
                                        "show Form1", "refresh Form1"}));
}

TEST_F(TwoWindows, IconPressesTakeTheirStepsInOrder) {
    send(Input::HideLabel);
    send(Input::BoltDblClick);
    program.desktop->log.clear();
    send(Input::IconLeft);
    EXPECT_EQ(program.desktop->log,
              (std::vector<std::string>{"hide Form1", "show Form2", "refresh Form2"}));
    program.desktop->log.clear();
    send(Input::IconRight);
    EXPECT_EQ(program.desktop->log, (std::vector<std::string>{"hide Form2"}));
}

struct IconCase {
    const char* name;
    platform::TrayPress press;
    Windows after;
};

class IconPress : public TwoWindows, public ::testing::WithParamInterface<IconCase> {};

// From the launchbar on the screen: what each press on the icon leaves.
TEST_P(IconPress, LeftAndRightActOthersAreIgnored) {
    icon(GetParam().press);
    EXPECT_EQ(windows(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Presses, IconPress,
                         ::testing::Values(IconCase{"left", platform::TrayPress::Left, kMiniByIcon},
                                           IconCase{"right", platform::TrayPress::Right, kIconOnly},
                                           IconCase{"middle", platform::TrayPress::Middle, kBar},
                                           IconCase{"doubleClick", platform::TrayPress::DoubleClick,
                                                    kBar}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoWindows, IconPressesReachTheLaunchbarWhileItIsHidden) {
    send(Input::IconRight);
    EXPECT_EQ(windows(), kIconOnly);
    send(Input::IconLeft);
    EXPECT_EQ(windows(), kMiniByIcon);
}

TEST_F(TwoWindows, DropsOnTheBoltReachTheHiddenLaunchbar) {
    send(Input::HideLabel);
    auto text = platform::DroppedData::text("http://www.example.com/page");
    mini().bolt.OLEDragDrop(text);
    EXPECT_EQ(bar->list.rows(), std::vector<std::string>{"|example.com/page"});
    EXPECT_EQ(windows(), kMiniByHide) << "a drop changes no window";
}

// ---------------------------------------------------------------- exit

// Notes the launchbar's height at each refresh, and the layout that goes with it.
class RefreshRecorder : public platform::HeadlessBackend {
public:
    struct Frame {
        Single height, listHeight;
    };
    std::vector<Frame> frames;
    void refresh(platform::Form& form) override {
        if (auto* bar = dynamic_cast<LaunchbarWindow*>(&form))
            frames.push_back({bar->peekHeight(), bar->list.state().height});
        HeadlessBackend::refresh(form);
    }
};

class Exit : public ::testing::Test {
protected:
    // The run goes on a recording desktop; the fixture's folders stay as they are.
    void startOnRecorder() {
        platform::AppInfo info = program.runtime->app();
        program.runtime.reset();
        auto backend = std::make_unique<RefreshRecorder>();
        recorder = backend.get();
        program.desktop = recorder;
        program.runtime = std::make_unique<platform::Runtime>(std::move(backend), info);
        program.brevant.makeWindowsIn(*program.runtime);
        bar = &program.start<LaunchbarWindow>();
    }

    void exit() {
        program.fire([&] { bar->exitProgram(); });
    }

    HeadlessProgram program;
    RefreshRecorder* recorder = nullptr;
    LaunchbarWindow* bar = nullptr;
};

TEST_F(Exit, ShrinksInTwentyNineStepsThenRemovesTheIconAndEnds) {
    startOnRecorder();
    program.desktop->log.clear();
    exit();

    ASSERT_EQ(recorder->frames.size(), 29u);
    for (int i = 0; i < 29; ++i) {
        const Single height = 4770 - 159 * (i + 1);
        EXPECT_FLOAT_EQ(recorder->frames[i].height, height) << "step " << i + 1;
        // The layout runs at each step, as long as its rule gives a size.
        const Single list = height - 120 - 200;
        if (list >= 0) {
            EXPECT_FLOAT_EQ(recorder->frames[i].listHeight, list) << "step " << i + 1;
        }
    }
    EXPECT_FLOAT_EQ(recorder->frames.back().height, 159);

    std::vector<std::string> expected(29, "refresh Form1");
    expected.insert(expected.end(), {"icon delete", "unload Form1", "end"});
    EXPECT_EQ(program.desktop->log, expected);
    EXPECT_TRUE(program.desktop->endCalled);
    EXPECT_TRUE(program.desktop->trayIcons.empty());
}

TEST_F(Exit, StepIsAThirtiethOfTheHeightAtTheStart) {
    startOnRecorder();
    program.desktop->moveDrops.push_back(std::make_pair(Single{0}, Single{0}));
    bar->moveLabel.MouseDown(platform::button::Left);  // docked: 800 high
    ASSERT_FLOAT_EQ(bar->Height(), 800);
    recorder->frames.clear();
    exit();
    ASSERT_EQ(recorder->frames.size(), 29u);
    const Single step = Single{800} / 30;
    Single height = 800;
    // A window is never smaller than its 120-twip frame: the last steps stay there.
    for (const auto& frame : recorder->frames) {
        height -= step;
        EXPECT_FLOAT_EQ(frame.height, std::max(height, Single{120}));
    }
}

TEST_F(Exit, RemovesTheIcon) {
    bar = &program.start<LaunchbarWindow>();
    ASSERT_EQ(program.desktop->trayIcons.size(), 1u);
    exit();
    EXPECT_TRUE(program.desktop->trayIcons.empty());
    EXPECT_FALSE(program.desktop->pressTrayIcon(platform::TrayPress::Left))
        << "no icon is left to press";
}

TEST_F(Exit, NothingRunsAfterTheEnd) {
    bar = &program.start<LaunchbarWindow>();
    bar->hideLabel.Click();  // the mini window and the flash are up
    MiniWindow& mini = platform::form<MiniWindow>();
    mini.bolt.DblClick();
    exit();
    const auto log = program.desktop->log;
    ASSERT_EQ(log.back(), "end");

    bar->hideLabel.Click();
    mini.bolt.DblClick();
    program.desktop->pressTrayIcon(platform::TrayPress::Left);
    program.desktop->advance(5000);
    EXPECT_EQ(program.desktop->log, log);
    EXPECT_TRUE(program.desktop->shellCalls.empty());
}

TEST_F(Exit, FromTheCommandMenu) {
    bar = &program.start<LaunchbarWindow>();
    program.desktop->menuChoices.push_back("mnuExit");
    bar->list.MouseDown(platform::button::Right);
    EXPECT_TRUE(program.desktop->endCalled);
    EXPECT_EQ(count(program.desktop->log, "refresh Form1"), 29);
    EXPECT_TRUE(program.desktop->trayIcons.empty());
}

TEST_F(Exit, WritesNothingToTheStore) {
    program.writeStore({{"0", "|example.com"}, {"BgCol", "255"}});
    const std::string before = program.storeText();
    bar = &program.start<LaunchbarWindow>();
    auto text = platform::DroppedData::text("http://added.org");
    bar->list.OLEDragDrop(text);
    ASSERT_EQ(bar->list.ListCount(), 2);
    exit();
    EXPECT_EQ(program.storeText(), before);
}

TEST_F(Exit, CreatesNoStore) {
    bar = &program.start<LaunchbarWindow>();
    auto text = platform::DroppedData::text("http://added.org");
    bar->list.OLEDragDrop(text);
    exit();
    EXPECT_FALSE(std::filesystem::exists(program.storeFile()));
}

}  // namespace
