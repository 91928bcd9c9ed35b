// The flash: a square whose bolt changes colour every 40 ms for one second,
// drawn from the program's one random sequence, then closes itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "launchbar/launchbar_window.h"
#include "miniwindow/flash_window.h"
#include "platform/forms/services.h"
#include "support/headless_program.h"

using platform::Colour;
using platform::Single;
using testing_support::HeadlessProgram;

namespace {

const std::vector<Colour> kColours = {0x00FF0000, 0x0000FF00, 0x00FFFF00, 0x0000FFFF,
                                      0x000000FF, 0x00FF00FF, 0x00000000, 0x00FFFFFF};
constexpr Colour kButtonFace = static_cast<Colour>(0x8000000F);

// Notes whether the second timer was still off when the flash's onLoad began.
class ProbedFlash : public FlashWindow {
public:
    bool timer2OnAtLoad = true;
    platform::Single timer2IntervalAtLoad = 0;
    void onLoad() override {
        timer2OnAtLoad = closeTimer.isEnabled();
        timer2IntervalAtLoad = static_cast<Single>(closeTimer.Interval());
        FlashWindow::onLoad();
    }
};

void showFlash(HeadlessProgram& program) {
    program.fire([] { platform::form<FlashWindow>().Show(); });
}

// The colour after each 40 ms of one flash, until it closes.
std::vector<Colour> watchFlash(HeadlessProgram& program) {
    FlashWindow& flash = platform::form<FlashWindow>();
    std::vector<Colour> seen;
    for (int t = 40; t <= 1000; t += 40) {
        program.desktop->advance(40);
        seen.push_back(flash.bolt.state().backColor);
    }
    return seen;
}

TEST(FlashIndex, CoversOneToEightOverTheWholeRange) {
    struct Case {
        Single r;
        int index;
    };
    const Single justBelowOne = 16777215.0f / 16777216.0f;
    const Single eighth = 0.125f;
    const Case cases[] = {
        {0.0f, 1},         {std::nextafter(eighth, 0.0f), 1}, {eighth, 2},
        {0.5f, 5},         {std::nextafter(0.875f, 0.0f), 7}, {0.875f, 8},
        {justBelowOne, 8},
    };
    ASSERT_LT(justBelowOne, 1.0f);
    for (const auto& c : cases) EXPECT_EQ(platform::RandomIndex(c.r, 8), c.index) << "r = " << c.r;
}

TEST(Flash, DesignTimersAndColours) {
    HeadlessProgram program;
    ProbedFlash* flash = nullptr;
    program.fire([&] {
        flash = &platform::form<ProbedFlash>();
        flash->Show();
    });
    EXPECT_FALSE(flash->timer2OnAtLoad) << "the closing timer waits for the load";
    EXPECT_EQ(flash->timer2IntervalAtLoad, 1000);
    EXPECT_EQ(flash->colourTimer.Interval(), 40);
    EXPECT_TRUE(flash->colourTimer.isEnabled());
    EXPECT_EQ(flash->closeTimer.Interval(), 1000);
    EXPECT_TRUE(flash->closeTimer.isEnabled());
    EXPECT_EQ(std::vector<Colour>(flash->colours.begin() + 1, flash->colours.end()), kColours);
}

TEST(Flash, ChangesColourEvery40msAndClosesAfterOneSecond) {
    HeadlessProgram program;
    showFlash(program);
    FlashWindow& flash = platform::form<FlashWindow>();

    program.desktop->advance(39);
    EXPECT_EQ(flash.bolt.state().backColor, kButtonFace);
    EXPECT_EQ(flash.currentIndex, 0);

    program.desktop->advance(1);
    EXPECT_GE(flash.currentIndex, 1);
    EXPECT_LE(flash.currentIndex, 8);
    EXPECT_EQ(flash.bolt.state().backColor,
              kColours[static_cast<std::size_t>(flash.currentIndex) - 1]);

    program.desktop->advance(999 - 40);
    EXPECT_TRUE(flash.loaded());
    EXPECT_TRUE(flash.Visible());
    program.desktop->advance(1);
    EXPECT_FALSE(flash.loaded());
    EXPECT_FALSE(flash.Visible());
    EXPECT_FALSE(flash.colourTimer.isEnabled());
    EXPECT_FALSE(flash.closeTimer.isEnabled());

    // Closed for good: no more ticks, no reload.
    const auto log = program.desktop->log;
    program.desktop->advance(5000);
    EXPECT_EQ(program.desktop->log, log);
    EXPECT_FALSE(flash.loaded());
}

TEST(Flash, DrawsTheRandomSequenceOncePerTick) {
    std::vector<Single> sequence;
    {
        HeadlessProgram fresh;
        for (int i = 0; i < 26; ++i) sequence.push_back(platform::Rnd());
    }

    HeadlessProgram program;
    showFlash(program);
    const auto seen = watchFlash(program);
    ASSERT_EQ(seen.size(), 25u);

    // One number per tick, in order, mapped through the table.
    auto colourFor = [&](std::size_t i) {
        return kColours[platform::RandomIndex(sequence[i], 8) - 1];
    };
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(seen[i], colourFor(i)) << "tick " << i + 1;
    // At one second the closing timer may come before or after the 25th tick; the next
    // number in the run tells which.
    const Single next = platform::Rnd();
    if (next == sequence[25]) {
        EXPECT_EQ(seen[24], colourFor(24));
    } else {
        EXPECT_EQ(next, sequence[24]) << "the flash used more than 25 numbers";
        EXPECT_EQ(seen[24], seen[23]);
    }
    for (Colour c : seen)
        EXPECT_NE(std::find(kColours.begin(), kColours.end(), c), kColours.end()) << c;
}

TEST(Flash, SameColoursInEveryRun) {
    std::vector<Colour> first, second;
    {
        HeadlessProgram program;
        showFlash(program);
        first = watchFlash(program);
    }
    {
        HeadlessProgram program;
        showFlash(program);
        second = watchFlash(program);
    }
    EXPECT_EQ(first, second);
    EXPECT_GT(std::set<Colour>(first.begin(), first.end()).size(), 1u)
        << "the colour changes during a flash";
}

TEST(Flash, EveryIndexFromOneToEightComesUp) {
    HeadlessProgram program;
    std::set<int> indices;
    FlashWindow& flash = platform::form<FlashWindow>();
    for (int run = 0; run < 20; ++run) {
        showFlash(program);
        for (int t = 0; t < 25; ++t) {
            program.desktop->advance(40);
            indices.insert(static_cast<int>(flash.currentIndex));
            EXPECT_EQ(flash.currentIndex, std::floor(flash.currentIndex));
        }
        ASSERT_FALSE(flash.loaded());
    }
    EXPECT_EQ(indices, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Flash, HidingTheLaunchbarFlashesOnceAndLeavesTheMiniWindow) {
    HeadlessProgram program;
    LaunchbarWindow& bar = program.start<LaunchbarWindow>();
    bar.hideLabel.Click();
    FlashWindow& flash = platform::form<FlashWindow>();
    EXPECT_TRUE(flash.Visible());
    program.desktop->advance(1000);
    EXPECT_FALSE(flash.loaded());
    EXPECT_FALSE(bar.Visible());
}

}  // namespace
