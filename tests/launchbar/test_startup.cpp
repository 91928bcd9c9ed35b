// Start-up of the launchbar: the order of its effects, what it reads from the
// store, the notification icon, and the layout rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "launchbar/launchbar_window.h"
#include "pictures/bolt.h"
#include "support/headless_program.h"

using testing_support::HeadlessProgram;

namespace {

std::vector<std::string> withPrefix(const std::vector<std::string>& log, const std::string& p) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.rfind(p, 0) == 0) out.push_back(l);
    return out;
}

}  // namespace

TEST(StartUp, EffectsHappenInOrderAndLeaveTheDesignedWindow) {
    HeadlessProgram program;
    program.writeStore({{"0", "|example.com"}, {"1", "/foo.org"}});
    LaunchbarWindow& bar = program.start<LaunchbarWindow>();

    // Loaded (topmost, icon) before the list is filled, then shown.
    const auto& log = program.desktop->log;
    auto at = [&](const std::string& what) {
        return std::find(log.begin(), log.end(), what) - log.begin();
    };
    EXPECT_LT(at("load Form1"), at("topmost Form1 1"));
    EXPECT_LT(at("topmost Form1 1"), at("icon add"));
    EXPECT_LT(at("icon add"), at("show Form1"));

    EXPECT_TRUE(bar.topmost());
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Left(), 1);
    EXPECT_EQ(bar.Top(), 1700);
    EXPECT_EQ(bar.Width(), 1905);
    EXPECT_EQ(bar.Height(), 4770);
    EXPECT_EQ(bar.list.rows(), (std::vector<std::string>{"|example.com", "/foo.org"}));
    EXPECT_EQ(bar.list.ForeColor(), 0x00FF0000);
    EXPECT_EQ(bar.list.BackColor(), 0x00FFFFFF);
    EXPECT_FLOAT_EQ(bar.list.FontSize(), 8.25f);
    EXPECT_FALSE(bar.showInTaskbar());
    EXPECT_EQ(withPrefix(log, "load").size(), 1u) << "no other window is created at start-up";
}

TEST(StartUp, NotificationIconIsTheBoltWithItsTip) {
    HeadlessProgram program;
    program.start<LaunchbarWindow>();
    // What the desktop shows: the bolt with the tip, its presses taken.
    ASSERT_EQ(program.desktop->trayIcons.size(), 1u);
    const auto& icon = program.desktop->trayIcons.begin()->second;
    EXPECT_EQ(icon.picture, &pictures::bolt());
    EXPECT_EQ(icon.tip, "Left to restore, Right to minimize");
    EXPECT_TRUE(icon.onPress);
}

struct AppearanceCase {
    const char* name;
    std::map<std::string, std::string> store;
    platform::Colour back;
    float font;
};

class StartUpAppearance : public ::testing::TestWithParam<AppearanceCase> {};

TEST_P(StartUpAppearance, StoredColourAndFontAreAppliedOrSkipped) {
    HeadlessProgram program;
    program.writeStore(GetParam().store);
    LaunchbarWindow& bar = program.start<LaunchbarWindow>();
    EXPECT_EQ(bar.list.BackColor(), GetParam().back);
    EXPECT_FLOAT_EQ(bar.list.FontSize(), GetParam().font);
    EXPECT_TRUE(bar.Visible()) << "a bad value never stops start-up";
}

INSTANTIATE_TEST_SUITE_P(
    Values, StartUpAppearance,
    ::testing::Values(
        AppearanceCase{"empty", {}, 0x00FFFFFF, 8.25f},
        AppearanceCase{"black", {{"BgCol", "0"}}, 0x00000000, 8.25f},
        AppearanceCase{"paleYellow", {{"BgCol", "15400959"}, {"Font", "12"}}, 15400959, 12},
        AppearanceCase{"keyCaseIgnored", {{"BGCOL", "65280"}, {"font", "18"}}, 65280, 18},
        AppearanceCase{"notANumber", {{"BgCol", "red"}, {"Font", "big"}}, 0x00FFFFFF, 8.25f},
        AppearanceCase{"notAColour", {{"BgCol", "-5"}, {"Font", "-3"}}, 0x00FFFFFF, 8.25f},
        AppearanceCase{"overflow", {{"BgCol", "99999999999"}, {"Font", "1e99"}}, 0x00FFFFFF, 8.25f},
        AppearanceCase{"blanksAround", {{"BgCol", " 255 "}, {"Font", "10.5"}}, 255, 10.5f}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    float width, height;
    float listWidth, listHeight, labelWidth;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, ListFillsTheClientAreaBelowTheStrip) {
    HeadlessProgram program;
    LaunchbarWindow& bar = program.start<LaunchbarWindow>();
    const auto& c = GetParam();
    program.fire([&] {
        (void)bar.setWidth(c.width);
        (void)bar.setHeight(c.height);
    });
    EXPECT_EQ(bar.list.Left(), 0);
    EXPECT_EQ(bar.list.Top(), 200);
    EXPECT_FLOAT_EQ(bar.list.Width(), c.listWidth);
    EXPECT_FLOAT_EQ(bar.list.Height(), c.listHeight);
    EXPECT_FLOAT_EQ(bar.moveLabel.Width(), c.labelWidth);
    EXPECT_EQ(bar.moveLabel.Left(), 495) << "the label's left never changes";
    EXPECT_EQ(bar.hideLabel.Width(), 525);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Layout,
                         ::testing::Values(LayoutCase{"design", 1905, 4770, 1785, 4450, 1280},
                                           LayoutCase{"docked", 19000, 800, 18880, 480, 18375},
                                           // Too small for the rules: the steps that would go
                                           // negative keep the values before them.
                                           LayoutCase{"tiny", 300, 150, 180, 4450, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });
