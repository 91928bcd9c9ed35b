// The mini window: its first load, the red box that moves it, the bolt's
// double-click back to the launchbar, and drops on the bolt.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launchbar/launchbar_window.h"
#include "miniwindow/flash_window.h"
#include "miniwindow/mini_window.h"
#include "platform/forms/dataobject.h"
#include "platform/forms/services.h"
#include "support/headless_program.h"

using platform::Single;
using testing_support::HeadlessProgram;

namespace {

constexpr const char* kNoTextMessage =
    "Brevant can only accept URLs in text form...but images from Microsoft Internet Explorer 5 "
    "are acceptable as URLs if they are links";

class MiniTest : public ::testing::Test {
protected:
    void SetUp() override { bar = &program.start<LaunchbarWindow>(); }

    MiniWindow& mini() { return platform::form<MiniWindow>(); }
    FlashWindow& flash() { return platform::form<FlashWindow>(); }

    void hideBar() { bar->hideLabel.Click(); }

    int count(const std::string& what) const {
        const auto& log = program.desktop->log;
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }

    HeadlessProgram program;
    LaunchbarWindow* bar = nullptr;
};

TEST_F(MiniTest, FirstLoadSetsHelpTopmostCornerAndFlashes) {
    EXPECT_EQ(platform::App::HelpFile(), "");
    EXPECT_FALSE(mini().loaded());
    hideBar();

#ifdef _WIN32
    EXPECT_EQ(platform::App::HelpFile(), "/opt/brevant\\BrevantHelp.chm");
#else
    EXPECT_EQ(platform::App::HelpFile(), "/opt/brevant/BrevantHelp.chm");
#endif
    EXPECT_TRUE(mini().topmost());
    EXPECT_FLOAT_EQ(mini().Left(), 0);
    EXPECT_FLOAT_EQ(mini().Top(), 0);
    EXPECT_TRUE(flash().loaded());
    EXPECT_TRUE(flash().Visible());
}

// A mini window designed somewhere else still goes to the corner when it loads.
class PlacedMini : public MiniWindow {
public:
    explicit PlacedMini(BrevantProgram& brevant)
        : MiniWindow(brevant.list,
                     []() -> platform::Form& { return platform::form<LaunchbarWindow>(); }) {}

protected:
    void design() override {
        MiniWindow::design();
        (void)setLeft(6000);
        (void)setTop(4000);
    }
};

TEST_F(MiniTest, LoadPutsItInTheTopLeftCorner) {
    PlacedMini* placed = nullptr;
    program.runtime->setMaker<PlacedMini>(
        [this] { return std::make_unique<PlacedMini>(program.brevant); });
    program.fire([&] {
        placed = &platform::form<PlacedMini>();
        placed->Load();
    });
    EXPECT_FLOAT_EQ(placed->Left(), 0);
    EXPECT_FLOAT_EQ(placed->Top(), 0);
}

TEST_F(MiniTest, KeepsItsPlaceAndFlashesOnceForTheRun) {
    hideBar();
    program.desktop->moveDrops.push_back(std::make_pair(Single{9000}, Single{600}));
    mini().moveBox.MouseMove(platform::button::Left);
    program.desktop->advance(2000);  // the flash is over
    ASSERT_FALSE(flash().loaded());

    for (int i = 0; i < 3; ++i) {
        mini().bolt.DblClick();
        hideBar();
        EXPECT_FLOAT_EQ(mini().Left(), 9000);
        EXPECT_FLOAT_EQ(mini().Top(), 600);
    }
    program.desktop->pressTrayIcon(platform::TrayPress::Right);
    program.desktop->pressTrayIcon(platform::TrayPress::Left);
    EXPECT_FLOAT_EQ(mini().Left(), 9000);
    EXPECT_FLOAT_EQ(mini().Top(), 600);

    EXPECT_EQ(count("load Form2"), 1);
    EXPECT_EQ(count("unload Form2"), 0);
    EXPECT_EQ(count("load Form4"), 1);
    EXPECT_EQ(count("show Form4"), 1);
}

TEST_F(MiniTest, RightPressOnTheIconFirstStillFlashesOnce) {
    program.desktop->pressTrayIcon(platform::TrayPress::Right);
    EXPECT_TRUE(mini().loaded());
    EXPECT_FALSE(mini().Visible());
    EXPECT_TRUE(flash().Visible());
    hideBar();
    EXPECT_EQ(count("show Form4"), 1);
}

TEST_F(MiniTest, DoubleClickOnTheBoltHidesItButKeepsItLoaded) {
    hideBar();
    mini().bolt.DblClick();
    EXPECT_TRUE(mini().loaded());
    EXPECT_FALSE(mini().Visible());
    EXPECT_FALSE(mini().topmost());
    EXPECT_TRUE(bar->Visible());
    EXPECT_TRUE(bar->topmost());
}

struct MoveCase {
    std::int16_t button;
    bool moves;
};

class MiniWindowMove : public MiniTest, public ::testing::WithParamInterface<MoveCase> {};

// Dragging over the red box with the left button alone moves the window.
TEST_P(MiniWindowMove, OnlyTheLeftButtonMovesIt) {
    hideBar();
    program.desktop->log.clear();
    program.desktop->moveDrops.push_back(std::make_pair(Single{4000}, Single{3000}));
    mini().moveBox.MouseMove(GetParam().button);
    const bool moved = GetParam().moves;
    EXPECT_EQ(count("move Form2"), moved ? 1 : 0);
    EXPECT_FLOAT_EQ(mini().Left(), moved ? 4000 : 0);
    EXPECT_FLOAT_EQ(mini().Top(), moved ? 3000 : 0);
    EXPECT_EQ(program.desktop->moveDrops.size(), moved ? 0u : 1u);
    EXPECT_TRUE(mini().Visible());
    EXPECT_TRUE(mini().topmost());
}

INSTANTIATE_TEST_SUITE_P(Buttons, MiniWindowMove,
                         ::testing::Values(MoveCase{0, false}, MoveCase{1, true},
                                           MoveCase{2, false}, MoveCase{3, false},
                                           MoveCase{4, false}, MoveCase{5, false}));

// The platform's move loop passes timer ticks on: the first flash closes one second
// after it appeared, also while the user drags the strip by its red box.
TEST_F(MiniTest, FlashClosesWhileTheStripIsDragged) {
    hideBar();
    ASSERT_TRUE(flash().Visible());
    bool flashDuringTheDrag = true;
    program.desktop->whileModal = [&] {
        program.desktop->advance(1000);
        flashDuringTheDrag = flash().loaded();
    };
    program.desktop->moveDrops.push_back(std::make_pair(Single{4000}, Single{3000}));
    mini().moveBox.MouseMove(platform::button::Left);
    EXPECT_FALSE(flashDuringTheDrag);
    EXPECT_FLOAT_EQ(mini().Left(), 4000);
}

struct DropCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> formats;
    std::vector<std::string> rows;  // the launchbar's list afterwards
    bool refused;                   // the no-text message shown
};

class BoltDrop : public MiniTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(BoltDrop, GoesToTheLaunchbarList) {
    const auto& c = GetParam();
    hideBar();
    platform::DroppedData data(c.formats);
    mini().bolt.OLEDragDrop(data);

    EXPECT_EQ(bar->list.rows(), c.rows);
    if (c.refused) {
        EXPECT_EQ(program.desktop->messages, std::vector<std::string>{kNoTextMessage});
        EXPECT_EQ(program.desktop->captions, std::vector<std::string>{"Brevant"});
    } else {
        EXPECT_TRUE(program.desktop->messages.empty());
    }
    EXPECT_FALSE(bar->Visible()) << "the launchbar stays hidden";
    EXPECT_TRUE(mini().Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Drops, BoltDrop,
    ::testing::Values(
        DropCase{
            "address", {{"text/plain", "http://www.example.com/a"}}, {"|example.com/a"}, false},
        DropCase{"plainHttp", {{"text/plain", "http://foo.org\r\n"}}, {"/foo.org"}, false},
        DropCase{
            "link", {{"text/uri-list", "# title\r\nhttp://bar.net/x\r\n"}}, {"/bar.net/x"}, false},
        DropCase{"emptyText", {{"text/plain", ""}}, {}, false},
        DropCase{"image", {{"image/png", "\x89PNG"}}, {}, true}, DropCase{"nothing", {}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniTest, BoltAndListRefuseImagesWithDifferentWords) {
    hideBar();
    platform::DroppedData image(
        std::vector<std::pair<std::string, std::string>>{{"image/png", "\x89PNG"}});
    mini().bolt.OLEDragDrop(image);
    bar->list.OLEDragDrop(image);
    ASSERT_EQ(program.desktop->messages.size(), 2u);
    EXPECT_EQ(program.desktop->messages[0], kNoTextMessage);
    EXPECT_NE(program.desktop->messages[1], kNoTextMessage);
}

TEST_F(MiniTest, DropsWhileOnlyTheIconShowsStillReachTheList) {
    program.desktop->pressTrayIcon(platform::TrayPress::Right);
    auto text = platform::DroppedData::text("www.example.org");
    mini().bolt.OLEDragDrop(text);
    auto more = platform::DroppedData::text("http://www.second.org");
    mini().bolt.OLEDragDrop(more);
    EXPECT_EQ(bar->list.rows(), (std::vector<std::string>{"www.example.org", "|second.org"}));
}

}  // namespace
