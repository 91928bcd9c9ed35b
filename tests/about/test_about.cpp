// The About window: opening it from the launchbar's menu, its design, the
// blinking version label, and the font and colour choices it applies and
// stores for the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "about/about_window.h"
#include "launchbar/launchbar_window.h"
#include "platform/forms/runtime.h"
#include "platform/forms/services.h"
#include "platform/gui/headless/headless_backend.h"
#include "support/headless_program.h"

using platform::Colour;
using platform::Single;
using testing_support::HeadlessProgram;

namespace {

constexpr Colour kRed = 0x000000FF;
constexpr Colour kBlue = 0x00FF0000;
constexpr Colour kMagenta = 0x00FF00FF;
constexpr Colour kBlack = 0x00000000;

// The version label's colour for each tick index 1 to 8.
constexpr Colour kVersionColours[8] = {kBlue, kBlue,    kMagenta, kRed,
                                       kRed,  kMagenta, kBlack,   kBlack};

int tickIndex(Single r) {
    return static_cast<int>(std::floor(static_cast<double>(r) * 8 + 1));
}

// The start of the program's random sequence, drawn in a run of its own (every run
// draws the same sequence). Call with no other run alive.
std::vector<Single> firstRandoms(int n) {
    platform::Runtime run(std::make_unique<platform::HeadlessBackend>(), platform::AppInfo{});
    std::vector<Single> out;
    for (int i = 0; i < n; ++i) out.push_back(platform::Rnd());
    return out;
}

std::size_t count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
}

// The launchbar running with a colour and a font chosen at an earlier run.
class AboutTest : public ::testing::Test {
protected:
    static constexpr int kDraws = 200;
    static inline const std::map<std::string, std::string> kEarlierChoices = {
        {"0", "|example.com"}, {"BgCol", "255"}, {"Font", "10"}};

    AboutTest() : randoms(firstRandoms(kDraws)) {
        program = std::make_unique<HeadlessProgram>();
        program->writeStore(kEarlierChoices);
        bar = &program->start<LaunchbarWindow>();
    }

    platform::HeadlessBackend& desktop() { return *program->desktop; }
    std::vector<std::string>& log() { return desktop().log; }

    // "About Brevant" chosen from the list's pop-up menu.
    AboutWindow& chooseAbout() {
        desktop().menuChoices.push_back("mnuAbout");
        bar->list.MouseDown(platform::button::Right);
        return platform::form<AboutWindow>();
    }

    // How many random numbers the run has drawn: each version tick draws one. This
    // itself draws the next, so call it once, last.
    int drawsSoFar() {
        const Single next = platform::Rnd();
        for (int i = 0; i < kDraws; ++i)
            if (randoms[i] == next) return i;
        return -1;
    }

    // A new run on the store this one left behind.
    void restart() {
        const std::string text = program->storeText();
        program.reset();
        program = std::make_unique<HeadlessProgram>();
        program->writeStoreText(text);
        bar = &program->start<LaunchbarWindow>();
    }

    std::vector<Single> randoms;
    std::unique_ptr<HeadlessProgram> program;
    LaunchbarWindow* bar = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- opening

TEST_F(AboutTest, OpeningHidesTheBarThenShowsAndRefreshesTheWindow) {
    const std::size_t mark = log().size();
    AboutWindow& about = chooseAbout();

    const std::vector<std::string> after(log().begin() + mark, log().end());
    auto at = [&](const std::string& line) {
        return std::find(after.begin(), after.end(), line) - after.begin();
    };
    ASSERT_LT(at("refresh frmAbout"), static_cast<long>(after.size()));
    EXPECT_LT(at("hide Form1"), at("load frmAbout"));
    EXPECT_LT(at("load frmAbout"), at("show frmAbout"));
    EXPECT_LT(at("show frmAbout"), at("refresh frmAbout"));

    EXPECT_FALSE(bar->Visible());
    EXPECT_TRUE(about.Visible());
    EXPECT_TRUE(about.versionTimer.isEnabled());
    EXPECT_EQ(about.versionTimer.Interval(), 1000);
}

TEST_F(AboutTest, ChoosingAboutAgainWhileOpenKeepsTheSameWindowRunning) {
    AboutWindow& about = chooseAbout();
    about.colourChoice.nativePick(3);
    desktop().advance(600);

    program->fire([&] { bar->Show(); });  // the bar restored while the window is open
    const std::size_t mark = log().size();
    EXPECT_EQ(&chooseAbout(), &about);

    const std::vector<std::string> after(log().begin() + mark, log().end());
    EXPECT_EQ(count(after, "hide Form1"), 1u);
    EXPECT_EQ(count(after, "refresh frmAbout"), 1u);
    EXPECT_EQ(count(log(), "load frmAbout"), 1u) << "not loaded a second time";
    EXPECT_FALSE(bar->Visible());
    EXPECT_TRUE(about.Visible());
    EXPECT_EQ(about.colourChoice.ListIndex(), 3) << "the user's pick survives";

    // The timer was not started again: its first tick is still due one second after opening.
    desktop().advance(400);
    EXPECT_EQ(drawsSoFar(), 1);
}

// ---------------------------------------------------------------- design

struct ControlDesign {
    const char* name;
    Single left, top, width, height;
    const char* text;  // caption or combo text; nullptr: none
};

TEST_F(AboutTest, LoadsItsDesign) {
    AboutWindow& about = chooseAbout();

    EXPECT_EQ(about.Caption(), "About Brevant");
    EXPECT_EQ(about.borderStyle(), platform::BorderStyle::FixedDialog);
    EXPECT_FALSE(about.showInTaskbar());
    EXPECT_EQ(about.startPosition(), platform::StartPosition::CentreScreen);
    EXPECT_EQ(about.ScaleWidth(), 4995);
    EXPECT_EQ(about.ScaleHeight(), 4035);

    const ControlDesign design[] = {
        {"lblVersion", 240, 120, 645, 255, "v1.023"},
        {"Label2", 1470, 60, 1215, 495, "Bre"},
        {"Picture1", 2670, 60, 465, 495, nullptr},
        {"Label3", 3120, 60, 1425, 495, "vant"},
        {"Label4", 120, 720, 4815, 1005,
         "Brevant was designed to be more reliable than memory but more convenient than "
         "bookmarks. To use, just drag any URL onto the lightning bolt, or into the main window; "
         "when you want to go to a site you've Brevanted, just double-click the address. Note "
         "that Brevant will only work with your default browser."},
        {"Combo2", 60, 2220, 780, 315, "Font"},
        {"Combo1", 990, 2220, 780, 315, "Colour"},
        {"Command1", 60, 2580, 930, 285, "Set Font"},
        {"cmdOK", 960, 2580, 930, 284, "Set Colour"},
        {"lblDisclaimer", 90, 3030, 3870, 645,
         "Warning: Brevant should be pretty harmless, but I cannot unreservedly guarantee its "
         "fitness. Use at your own risk."},
    };
    for (const ControlDesign& d : design) {
        SCOPED_TRACE(d.name);
        auto found = std::find_if(about.controls().begin(), about.controls().end(),
                                  [&](platform::Control* c) { return c->name() == d.name; });
        ASSERT_NE(found, about.controls().end());
        platform::Control& c = **found;
        EXPECT_EQ(c.Left(), d.left);
        EXPECT_EQ(c.Top(), d.top);
        EXPECT_EQ(c.Width(), d.width);
        EXPECT_EQ(c.Height(), d.height);
        switch (c.kind()) {
            case platform::ControlKind::Label:
                EXPECT_EQ(static_cast<platform::Label&>(c).Caption(), d.text);
                break;
            case platform::ControlKind::Button:
                EXPECT_EQ(static_cast<platform::CommandButton&>(c).Caption(), d.text);
                break;
            case platform::ControlKind::ComboBox:
                EXPECT_EQ(static_cast<platform::ComboBox&>(c).Text(), d.text);
                EXPECT_EQ(static_cast<platform::ComboBox&>(c).ListIndex(), -1);
                break;
            default: EXPECT_EQ(d.text, nullptr);
        }
    }

    EXPECT_EQ(about.fontChoice.items(), (std::vector<std::string>{"8", "10", "12", "14", "18"}));
    EXPECT_EQ(about.colourChoice.items(),
              (std::vector<std::string>{"White", "Green", "Yellow", "Blue", "Magenta", "Cyan",
                                        "Yellow #2"}));

    EXPECT_EQ(about.focusControl(), &about.setColourButton);
    std::vector<platform::Control*> focusable;
    for (platform::Control* c : about.controls())
        if (c->kind() == platform::ControlKind::Button ||
            c->kind() == platform::ControlKind::ComboBox)
            focusable.push_back(c);
    std::sort(focusable.begin(), focusable.end(),
              [](auto* a, auto* b) { return a->TabIndex() < b->TabIndex(); });
    std::vector<std::string> tabOrder;
    for (platform::Control* c : focusable) tabOrder.push_back(c->name());
    EXPECT_EQ(tabOrder, (std::vector<std::string>{"cmdOK", "Combo1", "Combo2", "Command1"}));
}

struct VersionCase {
    const char* name;
    int major, minor, revision;
    const char* text;
};

class VersionText : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionText, JoinsTheRevisionToTheMinorWithoutASeparator) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(AboutWindow::versionText(c.major, c.minor, c.revision), c.text);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionText,
                         ::testing::Values(VersionCase{"release", 1, 0, 23, "v1.023"},
                                           VersionCase{"small", 2, 1, 5, "v2.15"},
                                           VersionCase{"zeros", 1, 0, 0, "v1.00"},
                                           VersionCase{"wide", 10, 12, 345, "v10.12345"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutTest, CaptionAndVersionComeFromTheApplicationAtLoad) {
    auto& app = program->runtime->app();
    app.title = "Quickbar";
    app.major = 2;
    app.minor = 1;
    app.revision = 5;
    AboutWindow& about = chooseAbout();
    EXPECT_EQ(about.Caption(), "About Quickbar");
    EXPECT_EQ(about.versionLabel.Caption(), "v2.15");
}

// ---------------------------------------------------------------- version colours

TEST_F(AboutTest, VersionColourChangesOncePerSecondFromTheTable) {
    AboutWindow& about = chooseAbout();
    const Colour designed = platform::Control::State{}.foreColor;

    desktop().advance(999);
    EXPECT_EQ(about.versionLabel.ForeColor(), designed) << "no tick before the first second";

    std::set<int> indexesSeen;
    for (int tick = 0; tick < kDraws - 1; ++tick) {
        desktop().advance(tick == 0 ? 1 : 1000);
        const int i = tickIndex(randoms[tick]);
        ASSERT_GE(i, 1);
        ASSERT_LE(i, 8);
        indexesSeen.insert(i);
        ASSERT_EQ(about.versionLabel.ForeColor(), kVersionColours[i - 1]) << "tick " << tick;
    }
    EXPECT_EQ(indexesSeen.size(), 8u) << "the sequence reached every row of the table";
    EXPECT_EQ(drawsSoFar(), kDraws - 1) << "one draw per tick, none elsewhere";
}

// ---------------------------------------------------------------- choices

struct Choice {
    const char* name;
    bool colour;  // colourChoice with "Set Colour", else fontChoice with "Set Font"
    int row;
    const char* item;    // the row's text in the list
    const char* stored;  // what is written
    Colour back;         // the list's colour after it
    float fontSize;      // the list's font size after it
};

class AboutChoice : public AboutTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(AboutChoice, IsAppliedStoredAndUsedAtTheNextStart) {
    const Choice& c = GetParam();
    AboutWindow& about = chooseAbout();
    platform::ComboBox& combo = c.colour ? about.colourChoice : about.fontChoice;
    platform::CommandButton& button = c.colour ? about.setColourButton : about.setFontButton;
    const char* key = c.colour ? "BGCol" : "Font";
    const char* otherKey = c.colour ? "Font" : "BGCol";
    const std::string otherBefore = c.colour ? "10" : "255";

    ASSERT_EQ(combo.items().at(c.row), c.item);
    combo.nativePick(c.row);
    const std::size_t mark = log().size();
    button.Click();

    EXPECT_EQ(bar->list.BackColor(), c.back);
    EXPECT_FLOAT_EQ(bar->list.FontSize(), c.fontSize);
    EXPECT_EQ(program->stored(key), c.stored);
    EXPECT_EQ(program->stored(otherKey), otherBefore) << "the other setting is left alone";

    // The window is gone, its timer with it, and the bar is back.
    const std::vector<std::string> after(log().begin() + mark, log().end());
    EXPECT_EQ(count(after, "show Form1"), 1u);
    EXPECT_EQ(count(after, "unload frmAbout"), 1u);
    EXPECT_FALSE(about.loaded());
    EXPECT_TRUE(bar->Visible());
    desktop().advance(5000);
    EXPECT_EQ(drawsSoFar(), 0);

    restart();
    EXPECT_EQ(bar->list.BackColor(), c.back);
    EXPECT_FLOAT_EQ(bar->list.FontSize(), c.fontSize);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AboutChoice,
    ::testing::Values(Choice{"White", true, 0, "White", "16777215", 16777215, 10},
                      Choice{"Green", true, 1, "Green", "65280", 65280, 10},
                      Choice{"Yellow", true, 2, "Yellow", "65535", 65535, 10},
                      Choice{"Blue", true, 3, "Blue", "16711680", 16711680, 10},
                      Choice{"Magenta", true, 4, "Magenta", "16711935", 16711935, 10},
                      Choice{"Cyan", true, 5, "Cyan", "16776960", 16776960, 10},
                      Choice{"PaleYellow", true, 6, "Yellow #2", "15400959", 15400959, 10},
                      Choice{"Font8", false, 0, "8", "8", 255, 8},
                      Choice{"Font10", false, 1, "10", "10", 255, 10},
                      Choice{"Font12", false, 2, "12", "12", 255, 12},
                      Choice{"Font14", false, 3, "14", "14", 255, 14},
                      Choice{"Font18", false, 4, "18", "18", 255, 18}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutTest, ColourIsStoredUnderItsKeyOnAFreshStore) {
    program.reset();
    program = std::make_unique<HeadlessProgram>();
    bar = &program->start<LaunchbarWindow>();

    AboutWindow& about = chooseAbout();
    about.colourChoice.nativePick(1);
    about.setColourButton.Click();
    EXPECT_NE(program->storeText().find("BGCol=65280"), std::string::npos);
    EXPECT_EQ(program->storeText().find("Font"), std::string::npos);

    ASSERT_EQ(&chooseAbout(), &about);
    about.fontChoice.nativePick(2);
    about.setFontButton.Click();
    EXPECT_EQ(program->stored("Font"), "12");
    EXPECT_EQ(program->stored("BgCol"), "65280");

    restart();
    EXPECT_EQ(bar->list.BackColor(), 65280);
    EXPECT_FLOAT_EQ(bar->list.FontSize(), 12);
}

// ---------------------------------------------------------------- closing without a choice

struct Closing {
    const char* name;
    void (*close)(AboutWindow&);
};

class AboutClosing : public AboutTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(AboutClosing, ShowsTheBarAndUnloadsWithoutApplyingOrWriting) {
    AboutWindow& about = chooseAbout();
    const std::string storeBefore = program->storeText();
    const std::size_t mark = log().size();

    GetParam().close(about);

    EXPECT_EQ(bar->list.BackColor(), 255);
    EXPECT_FLOAT_EQ(bar->list.FontSize(), 10);
    EXPECT_EQ(program->storeText(), storeBefore);
    const std::vector<std::string> after(log().begin() + mark, log().end());
    EXPECT_EQ(count(after, "show Form1"), 1u);
    EXPECT_EQ(count(after, "unload frmAbout"), 1u);
    EXPECT_FALSE(about.loaded());
    EXPECT_TRUE(bar->Visible());
    desktop().advance(5000);
    EXPECT_EQ(drawsSoFar(), 0) << "the timer stopped with the window";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutClosing,
    ::testing::Values(
        Closing{"SetColourWithNothingPicked", [](AboutWindow& a) { a.setColourButton.Click(); }},
        Closing{"SetFontWithNothingPicked", [](AboutWindow& a) { a.setFontButton.Click(); }},
        Closing{"SetColourAfterTypingAnItemsName",
                [](AboutWindow& a) {
                    a.colourChoice.nativeType("Yellow #2");
                    a.setColourButton.Click();
                }},
        Closing{"SetFontAfterTypingAnItemsName",
                [](AboutWindow& a) {
                    a.fontChoice.nativeType("14");
                    a.setFontButton.Click();
                }},
        Closing{"SetColourAfterPickingThenTyping",
                [](AboutWindow& a) {
                    a.colourChoice.nativePick(3);
                    a.colourChoice.nativeType("Blue");
                    a.setColourButton.Click();
                }},
        Closing{"SetColourWithOnlyAFontPicked",
                [](AboutWindow& a) {
                    a.fontChoice.nativePick(4);
                    a.setColourButton.Click();
                }},
        Closing{"SetFontWithOnlyAColourPicked",
                [](AboutWindow& a) {
                    a.colourChoice.nativePick(3);
                    a.setFontButton.Click();
                }},
        Closing{"CloseBox", [](AboutWindow& a) { a.nativeClose(); }},
        Closing{"CloseBoxAfterPickingBoth",
                [](AboutWindow& a) {
                    a.colourChoice.nativePick(3);
                    a.fontChoice.nativePick(4);
                    a.nativeClose();
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutTest, ReopeningLoadsAfreshWithNoChoice) {
    AboutWindow& about = chooseAbout();
    about.colourChoice.nativePick(5);
    about.fontChoice.nativeType("16");
    const Colour designed = platform::Control::State{}.foreColor;
    for (int i = 0; i < 20 && about.versionLabel.ForeColor() == designed; ++i)
        desktop().advance(1000);
    ASSERT_NE(about.versionLabel.ForeColor(), designed);
    about.nativeClose();
    ASSERT_FALSE(about.loaded());

    chooseAbout();
    EXPECT_EQ(count(log(), "load frmAbout"), 2u);
    EXPECT_TRUE(about.Visible());
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(about.colourChoice.Text(), "Colour");
    EXPECT_EQ(about.colourChoice.ListIndex(), -1);
    EXPECT_EQ(about.fontChoice.Text(), "Font");
    EXPECT_EQ(about.fontChoice.ListIndex(), -1);
    EXPECT_EQ(about.versionLabel.ForeColor(), designed);
    EXPECT_TRUE(about.versionTimer.isEnabled());
    EXPECT_EQ(about.focusControl(), &about.setColourButton);

    const std::string storeBefore = program->storeText();
    about.setColourButton.Click();
    EXPECT_EQ(program->storeText(), storeBefore);
    EXPECT_EQ(bar->list.BackColor(), 255);
}
