// Moving the launchbar by its "Move " label and the docking rules applied where
// it lands: a top at most 200 twips docks it as a strip across the screen, a top
// of 210 or more undocks it, and in between nothing changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launchbar/launchbar_window.h"
#include "miniwindow/mini_window.h"
#include "support/headless_program.h"

using platform::Single;
using testing_support::HeadlessProgram;

namespace {

// The default screen: 1280 pixels of 15 twips.
constexpr Single kScreen = 19200;
constexpr Single kDockedWidth = kScreen - 200;

struct Geometry {
    Single left, top, width, height;
};

class Docking : public ::testing::Test {
protected:
    void SetUp() override { bar = &program.start<LaunchbarWindow>(); }

    // A press on the label; a left press drags the window to drop (if any).
    void press(std::int16_t button, std::optional<std::pair<Single, Single>> drop = std::nullopt) {
        if (drop) program.desktop->moveDrops.push_back(drop);
        bar->moveLabel.MouseDown(button);
    }

    void dockAt(Single left, Single top) {
        press(platform::button::Left, std::make_pair(left, top));
        ASSERT_TRUE(bar->docked());
    }

    Geometry geometry() { return {bar->Left(), bar->Top(), bar->Width(), bar->Height()}; }

    int count(const std::string& what) const {
        const auto& log = program.desktop->log;
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }

    void expectGeometry(const Geometry& g) {
        EXPECT_FLOAT_EQ(bar->Left(), g.left);
        EXPECT_FLOAT_EQ(bar->Top(), g.top);
        EXPECT_FLOAT_EQ(bar->Width(), g.width);
        EXPECT_FLOAT_EQ(bar->Height(), g.height);
    }

    HeadlessProgram program;
    LaunchbarWindow* bar = nullptr;
};

struct DropCase {
    const char* name;
    bool startDocked;
    Single startWidth;  // 0: as it is
    std::int16_t button;
    std::optional<std::pair<Single, Single>> drop;
    Geometry expected;
    bool docked;
    bool moved;     // the move loop ran
    int refreshes;  // of the launchbar, by the press
};

class DockingDrop : public Docking, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DockingDrop, AppliesTheRulesWhereTheWindowLands) {
    const auto& c = GetParam();
    if (c.startDocked) dockAt(0, 0);
    if (c.startWidth > 0) program.fire([&] { (void)bar->setWidth(c.startWidth); });
    program.desktop->log.clear();

    press(c.button, c.drop);

    expectGeometry(c.expected);
    EXPECT_EQ(bar->docked(), c.docked);
    EXPECT_EQ(bar->dockedAtTop(), c.docked) << "the desktop makes room for a docked strip only";
    EXPECT_EQ(count("move Form1"), c.moved ? 1 : 0);
    EXPECT_EQ(program.desktop->moveDrops.size(), c.drop && !c.moved ? 1u : 0u)
        << "a press that does not move leaves the drop unused";
    EXPECT_EQ(count("refresh Form1"), c.refreshes);
    EXPECT_TRUE(bar->Visible());
    EXPECT_TRUE(bar->topmost());
}

constexpr std::int16_t kLeft = platform::button::Left;
constexpr std::int16_t kRight = platform::button::Right;
constexpr std::int16_t kLeftAndRight = kLeft | kRight;
constexpr std::int16_t kMiddle = platform::button::Middle;

std::pair<Single, Single> at(Single left, Single top) {
    return {left, top};
}

// The window starts undocked at left 1, top 1700, 1905 x 4770.
INSTANTIATE_TEST_SUITE_P(
    Cases, DockingDrop,
    ::testing::Values(
        // Undocked, dropped near the top: becomes the strip.
        DropCase{"dockFromBelow",
                 false,
                 0,
                 kLeft,
                 at(500, 195),
                 {0, 0, kDockedWidth, 800},
                 true,
                 true,
                 1},
        DropCase{"dockAtTheZoneEdge",
                 false,
                 0,
                 kLeft,
                 at(500, 200),
                 {0, 0, kDockedWidth, 800},
                 true,
                 true,
                 1},
        DropCase{"dockAboveTheScreen",
                 false,
                 0,
                 kLeft,
                 at(-300, -150),
                 {0, 0, kDockedWidth, 800},
                 true,
                 true,
                 1},
        // docked_, dropped near the top: stays a strip where it was dropped.
        DropCase{"dockedStaysAt150",
                 true,
                 0,
                 kLeft,
                 at(40, 150),
                 {40, 150, kDockedWidth, 800},
                 true,
                 true,
                 1},
        DropCase{"dockedStaysAt200",
                 true,
                 0,
                 kLeft,
                 at(40, 200),
                 {40, 200, kDockedWidth, 800},
                 true,
                 true,
                 1},
        // Between the zones nothing changes, whichever the state.
        DropCase{"undockedBetweenZones",
                 false,
                 0,
                 kLeft,
                 at(500, 205),
                 {500, 205, 1905, 4770},
                 false,
                 true,
                 0},
        DropCase{"undockedJustBelowDockZone",
                 false,
                 0,
                 kLeft,
                 at(500, 201),
                 {500, 201, 1905, 4770},
                 false,
                 true,
                 0},
        DropCase{"dockedBetweenZones",
                 true,
                 0,
                 kLeft,
                 at(40, 205),
                 {40, 205, kDockedWidth, 800},
                 true,
                 true,
                 0},
        DropCase{"dockedJustAboveUndockZone",
                 true,
                 0,
                 kLeft,
                 at(40, 209.5f),
                 {40, 209.5f, kDockedWidth, 800},
                 true,
                 true,
                 0},
        // Low enough and narrow: stays as it is.
        DropCase{
            "undockedAt210", false, 0, kLeft, at(500, 210), {500, 210, 1905, 4770}, false, true, 1},
        DropCase{"undockedLower",
                 false,
                 0,
                 kLeft,
                 at(8000, 9000),
                 {8000, 9000, 1905, 4770},
                 false,
                 true,
                 1},
        DropCase{"undockedJustNarrowEnough",
                 false,
                 kScreen - 202,
                 kLeft,
                 at(500, 300),
                 {500, 300, kScreen - 202, 4770},
                 false,
                 true,
                 1},
        // Low enough and as wide as the strip: back to the standard window at the left.
        DropCase{"dockedDraggedTo300",
                 true,
                 0,
                 kLeft,
                 at(40, 300),
                 {1, 300, 1905, 4770},
                 false,
                 true,
                 1},
        DropCase{"dockedDraggedTo210",
                 true,
                 0,
                 kLeft,
                 at(40, 210),
                 {1, 210, 1905, 4770},
                 false,
                 true,
                 1},
        DropCase{"undockedWidenedToTheLimit",
                 false,
                 kScreen - 201,
                 kLeft,
                 at(500, 300),
                 {1, 300, 1905, 4770},
                 false,
                 true,
                 1},
        DropCase{"undockedWiderThanTheScreen",
                 false,
                 kScreen + 500,
                 kLeft,
                 at(500, 3000),
                 {1, 3000, 1905, 4770},
                 false,
                 true,
                 1},
        // A left press released without a move applies the rules where the window is.
        DropCase{"leftPressWithoutMove",
                 false,
                 0,
                 kLeft,
                 std::nullopt,
                 {1, 1700, 1905, 4770},
                 false,
                 true,
                 1},
        // Only the left button alone moves the window; the rules still apply.
        DropCase{"rightPressDoesNotMove",
                 false,
                 0,
                 kRight,
                 at(500, 100),
                 {1, 1700, 1905, 4770},
                 false,
                 false,
                 1},
        DropCase{"leftAndRightDoNotMove",
                 false,
                 0,
                 kLeftAndRight,
                 at(500, 100),
                 {1, 1700, 1905, 4770},
                 false,
                 false,
                 1},
        DropCase{"middleDoesNotMove",
                 false,
                 0,
                 kMiddle,
                 at(500, 100),
                 {1, 1700, 1905, 4770},
                 false,
                 false,
                 1},
        DropCase{"rightPressOnAWideWindow",
                 false,
                 kScreen,
                 kRight,
                 std::nullopt,
                 {1, 1700, 1905, 4770},
                 false,
                 false,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Docking, RightPressAtTheTopEdgeDocksWithoutMoving) {
    program.fire([&] {
        (void)bar->setLeft(700);
        (void)bar->setTop(120);
    });
    press(kRight);
    expectGeometry({0, 0, kDockedWidth, 800});
    EXPECT_TRUE(bar->docked());
    EXPECT_EQ(count("move Form1"), 0);

    // Pressed again where it is: already docked, nothing moves.
    press(kRight);
    expectGeometry({0, 0, kDockedWidth, 800});
    EXPECT_TRUE(bar->docked());
}

// The window manager moved the window (an Alt+drag, a keyboard move): the rules read
// where it really is.
TEST_F(Docking, RulesReadWhereTheWindowManagerPutTheWindow) {
    bar->nativeMoved(6000, 90);
    press(kRight);
    expectGeometry({0, 0, kDockedWidth, 800});
    EXPECT_TRUE(bar->docked());

    // Moved down by the window manager while docked: a right press undocks it there.
    bar->nativeMoved(0, 4500);
    press(kRight);
    expectGeometry({1, 4500, 1905, 4770});
    EXPECT_FALSE(bar->docked());

    // Hidden and shown again, it stays where the window manager put it.
    bar->nativeMoved(3000, 6000);
    bar->hideLabel.Click();
    program.fire([&] { platform::form<MiniWindow>().bolt.DblClick(); });
    EXPECT_TRUE(bar->Visible());
    expectGeometry({3000, 6000, 1905, 4770});
}

TEST_F(Docking, DockedLayoutFillsTheStrip) {
    dockAt(300, 60);
    EXPECT_FLOAT_EQ(bar->list.Left(), 0);
    EXPECT_FLOAT_EQ(bar->list.Top(), 200);
    EXPECT_FLOAT_EQ(bar->list.Width(), kDockedWidth - 120);
    EXPECT_FLOAT_EQ(bar->list.Height(), 480);
    EXPECT_FLOAT_EQ(bar->moveLabel.Width(), kDockedWidth - 625);

    // Undocked again: the standard layout comes back.
    press(kLeft, at(40, 2000));
    EXPECT_FLOAT_EQ(bar->list.Width(), 1785);
    EXPECT_FLOAT_EQ(bar->list.Height(), 4450);
    EXPECT_FLOAT_EQ(bar->moveLabel.Width(), 1280);
}

TEST_F(Docking, DockUndockDockRoundTrip) {
    dockAt(500, 10);
    press(kLeft, at(900, 4000));
    expectGeometry({1, 4000, 1905, 4770});
    EXPECT_FALSE(bar->docked());
    press(kLeft, at(900, 180));
    expectGeometry({0, 0, kDockedWidth, 800});
    EXPECT_TRUE(bar->docked());
}

TEST_F(Docking, ScreenWidthIsReadAtEachPress) {
    auto& metrics = program.desktop->metrics;

    // On a 1024-pixel screen the strip is 15160 wide: too wide to keep when undocked.
    metrics.widthPixels = 1024;
    dockAt(0, 0);
    EXPECT_FLOAT_EQ(bar->Width(), 15160);
    press(kLeft, at(200, 500));
    expectGeometry({1, 500, 1905, 4770});

    // A 19000-wide strip taken to a 1600-pixel screen counts as narrow there: it keeps its size.
    metrics.widthPixels = 1280;
    dockAt(0, 0);
    metrics.widthPixels = 1600;
    press(kLeft, at(200, 500));
    expectGeometry({200, 500, kDockedWidth, 800});
    EXPECT_FALSE(bar->docked());

    press(kLeft, at(200, 100));
    expectGeometry({0, 0, 23800, 800});

    // Twips per pixel count as well as pixels.
    metrics.widthPixels = 1280;
    metrics.twipsPerPixelX = 12;  // 15360 twips
    press(kLeft, at(200, 500));
    expectGeometry({1, 500, 1905, 4770});
    press(kLeft, at(200, 0));
    expectGeometry({0, 0, 15160, 800});
}

// Several monitors, in twips: docking, the start and the mini window use the monitor
// the bar is on.
const std::vector<platform::Monitor> kPrimaryOnTheRight = {
    {"left", 0, 0, 15360, 11520, false},       // 1024 x 768 pixels
    {"right", 15360, 0, 23040, 15360, true}};  // 1536 x 1024, at +1024+0
const std::vector<platform::Monitor> kPrimaryBelow = {{"upper", 0, 0, 19200, 15360, false},
                                                      {"lower", 0, 15360, 19200, 15360, true}};

class DockingOnMonitors : public ::testing::Test {
protected:
    void start(const std::vector<platform::Monitor>& monitors) {
        program.desktop->monitorList = monitors;
        bar = &program.start<LaunchbarWindow>();
    }
    void drop(Single left, Single top) {
        program.desktop->moveDrops.push_back(std::make_pair(left, top));
        bar->moveLabel.MouseDown(platform::button::Left);
    }
    void monitorsBecome(const std::vector<platform::Monitor>& monitors) {
        program.desktop->monitorList = monitors;
        program.runtime->screensChanged();
    }
    void expectGeometry(const Geometry& g) {
        EXPECT_FLOAT_EQ(bar->Left(), g.left);
        EXPECT_FLOAT_EQ(bar->Top(), g.top);
        EXPECT_FLOAT_EQ(bar->Width(), g.width);
        EXPECT_FLOAT_EQ(bar->Height(), g.height);
    }

    HeadlessProgram program;
    LaunchbarWindow* bar = nullptr;
};

TEST_F(DockingOnMonitors, EachMonitorsTopDocksAcrossThatMonitor) {
    start(kPrimaryOnTheRight);
    // The start: on the primary monitor.
    expectGeometry({15361, 1700, 1905, 4770});

    drop(20000, 100);
    expectGeometry({15360, 0, 22840, 800});
    EXPECT_TRUE(bar->docked());

    // Dragged down on its monitor: the standard window at that monitor's left.
    drop(20000, 3000);
    expectGeometry({15361, 3000, 1905, 4770});
    EXPECT_FALSE(bar->docked());

    // The other monitor's top: across the other monitor.
    drop(3000, 150);
    expectGeometry({0, 0, 15160, 800});
    EXPECT_TRUE(bar->dockedAtTop());

    // Docked, taken to the other monitor's top: across that one; dropped a little
    // lower on its own monitor, it stays there.
    drop(20000, 100);
    expectGeometry({15360, 0, 22840, 800});
    drop(15400, 150);
    expectGeometry({15400, 150, 22840, 800});
    drop(3000, 150);
    expectGeometry({0, 0, 15160, 800});

    // Its own zones: 300 twips down that monitor undocks a strip there.
    drop(3000, 300);
    expectGeometry({1, 300, 1905, 4770});
}

TEST_F(DockingOnMonitors, AMonitorBelowAnotherDocksAtItsOwnTop) {
    start(kPrimaryBelow);
    expectGeometry({1, 15360 + 1700, 1905, 4770});

    // Within the dock zone of the lower monitor's top edge.
    drop(4000, 15360 + 195);
    expectGeometry({0, 15360, 19000, 800});
    EXPECT_TRUE(bar->dockedAtTop());

    // Below its zone on the lower monitor: undocked.
    drop(4000, 15360 + 300);
    expectGeometry({1, 15360 + 300, 1905, 4770});

    // Lower down the upper monitor is far from its top: no dock.
    drop(4000, 9000);
    expectGeometry({4000, 9000, 1905, 4770});
    EXPECT_FALSE(bar->docked());
}

// The mini window starts in the top-left corner of the bar's monitor.
TEST_F(DockingOnMonitors, TheMiniWindowStartsOnTheBarsMonitor) {
    start(kPrimaryOnTheRight);
    bar->hideLabel.Click();
    MiniWindow& mini = platform::form<MiniWindow>();
    EXPECT_FLOAT_EQ(mini.Left(), 15360);
    EXPECT_FLOAT_EQ(mini.Top(), 0);
}

TEST_F(DockingOnMonitors, ADockedStripFollowsItsMonitorsChanges) {
    start(kPrimaryOnTheRight);
    drop(3000, 100);  // on the left one
    expectGeometry({0, 0, 15160, 800});

    // The left monitor grows to 1280 x 1024 and moves the right one along.
    monitorsBecome({{"left", 0, 0, 19200, 15360, false}, {"right", 19200, 0, 23040, 15360, true}});
    expectGeometry({0, 0, 19000, 800});
    EXPECT_TRUE(bar->docked());

    // Now the right one first, and the left one at +1536+0.
    monitorsBecome({{"right", 0, 0, 23040, 15360, true}, {"left", 23040, 0, 19200, 15360, false}});
    expectGeometry({23040, 0, 19000, 800});

    // Its monitor goes: across the primary one.
    monitorsBecome({{"right", 0, 0, 23040, 15360, true}});
    expectGeometry({0, 0, 22840, 800});
    EXPECT_TRUE(bar->dockedAtTop());

    // Back again: the strip goes back to it.
    monitorsBecome({{"right", 0, 0, 23040, 15360, true}, {"left", 23040, 0, 19200, 15360, false}});
    expectGeometry({23040, 0, 19000, 800});

    // Undocked, the bar stays where it is.
    drop(5000, 5000);
    ASSERT_FALSE(bar->docked());
    const Geometry undocked{bar->Left(), bar->Top(), bar->Width(), bar->Height()};
    monitorsBecome(kPrimaryOnTheRight);
    expectGeometry(undocked);
}

TEST_F(DockingOnMonitors, TheScreensSizeChangesUnderAStripOnOneMonitor) {
    start({});
    drop(500, 100);
    expectGeometry({0, 0, kDockedWidth, 800});
    program.desktop->metrics.widthPixels = 1024;
    program.runtime->screensChanged();
    expectGeometry({0, 0, 15160, 800});
    program.desktop->metrics.widthPixels = 1920;
    program.runtime->screensChanged();
    expectGeometry({0, 0, 28600, 800});
}

}  // namespace
