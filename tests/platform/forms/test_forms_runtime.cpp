// The forms runtime's own rules, which every window relies on.
#include <gtest/gtest.h>

#include "platform/forms/conversions.h"
#include "platform/forms/runtime.h"
#include "platform/forms/services.h"
#include "platform/forms/tray_icon.h"
#include "support/headless_program.h"

using platform::Single;
using testing_support::HeadlessProgram;

namespace {

// A window with one control of each kind the rules below need.
class Probe : public platform::Form {
public:
    Probe() : Form("Probe"), List(*this, "List"), Box(*this, "Box"), Tick(*this, "Tick") {
        Tick.onTimer = [this] { ++ticks; };
    }
    platform::ListBox List;
    platform::PictureBox Box;
    platform::Timer Tick;
    int loads = 0, resizes = 0, unloads = 0, ticks = 0;

protected:
    void design() override {
        setBorderStyle(platform::BorderStyle::SizableNoCaption);
        setDesignClientSize(1000, 2000);
        List.AddItem("designed");
        Tick.setInterval(100);
        Tick.setTimerEnabled(true);
    }
    void onLoad() override { ++loads; }
    void onResize() override { ++resizes; }
    void onUnload() override { ++unloads; }
};

TEST(FormsRuntime, FirstUseOfAControlLoadsTheWindowOnce) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    EXPECT_FALSE(p.loaded());
    program.fire([&] { p.List.AddItem("x"); });
    EXPECT_TRUE(p.loaded());
    EXPECT_EQ(p.loads, 1);
    EXPECT_EQ(p.List.rows(), (std::vector<std::string>{"designed", "x"}));
    EXPECT_EQ(p.Width(), 1120) << "outer size = client size + 120 twips of border";
    EXPECT_EQ(p.ScaleWidth(), 1000);
}

TEST(FormsRuntime, UnloadRunsItsHandlerAndTheNextLoadStartsFromTheDesign) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    program.fire([&] {
        p.List.AddItem("added");
        p.Unload();
    });
    EXPECT_EQ(p.unloads, 1);
    EXPECT_FALSE(p.loaded());
    program.fire([&] { p.Show(); });
    EXPECT_EQ(p.loads, 2);
    EXPECT_EQ(p.List.rows(), (std::vector<std::string>{"designed"}));
}

TEST(FormsRuntime, ResizeRunsOnFirstShowAndOnEverySizeChange) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    program.fire([&] { p.Show(); });
    EXPECT_EQ(p.resizes, 1);
    program.fire([&] {
        (void)p.setWidth(3000);
        (void)p.setWidth(3000);  // no change, no event
        (void)p.setHeight(500);
        (void)p.setLeft(99);  // a move is no resize
    });
    EXPECT_EQ(p.resizes, 3);
    EXPECT_FALSE(p.setWidth(-1).ok());
    EXPECT_EQ(p.Width(), 3000);
}

TEST(FormsRuntime, TimersTickOnTheClockButNeverInsideAHandler) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    program.fire([&] { p.Show(); });
    program.desktop->advance(350);
    EXPECT_EQ(p.ticks, 3);
    // Time that passes while handler code runs: its ticks are dropped.
    program.fire([&] { program.desktop->advance(300); });
    EXPECT_EQ(p.ticks, 3);
    program.desktop->advance(100);
    EXPECT_EQ(p.ticks, 4);
    program.fire([&] { p.Unload(); });
    program.desktop->advance(1000);
    EXPECT_EQ(p.ticks, 4) << "an unloaded window's timer is gone";
}

// Each way a handler waits in a modal loop.
struct ModalCase {
    const char* name;
    void (*wait)(Probe& p);
};

class ModalLoops : public ::testing::TestWithParam<ModalCase> {};

TEST_P(ModalLoops, PassTimerTicksOnButNotIntoTheTickHandlersOwnCode) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    program.fire([&] { p.Show(); });
    int ticksSeenByTheWaitingHandler = -1;
    program.desktop->whileModal = [&] { program.desktop->advance(350); };
    program.fire([&] {
        GetParam().wait(p);
        ticksSeenByTheWaitingHandler = p.ticks;
    });
    EXPECT_EQ(ticksSeenByTheWaitingHandler, 3) << "the ticks ran while the handler waited";

    // A tick's own handler code is no modal loop: time passing there ticks nothing more.
    program.desktop->whileModal = nullptr;
    p.Tick.onTimer = [&] {
        ++p.ticks;
        program.desktop->advance(1000);
    };
    program.desktop->advance(50);
    EXPECT_EQ(p.ticks, 4);
}

platform::Menu g_menu{"mnuProbe", "&Probe", false, {{"mnuOne", "One", nullptr}}};

INSTANTIATE_TEST_SUITE_P(
    Waits, ModalLoops,
    ::testing::Values(ModalCase{"messageBox", [](Probe&) { platform::MsgBox("wait"); }},
                      ModalCase{"inputPrompt", [](Probe&) { (void)platform::InputBox("?", "t"); }},
                      ModalCase{"popUpMenu", [](Probe& p) { p.PopupMenu(g_menu); }},
                      ModalCase{"windowMove", [](Probe& p) { p.moveWithMouse(); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct NativeCase {
    const char* name;
    Single held, native, kept;
};

class NativeGeometry : public ::testing::TestWithParam<NativeCase> {};

// Where the desktop moved or sized a window is taken in whole pixels: a value that
// shows as the same pixel keeps the exact twips the program set.
TEST_P(NativeGeometry, IsTakenOnlyWhenItDiffersInPixels) {
    const NativeCase& c = GetParam();
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    program.fire([&] {
        p.Show();
        (void)p.setLeft(c.held);
        (void)p.setTop(c.held);
        (void)p.setWidth(c.held + 200);
        (void)p.setHeight(c.held + 200);
    });
    const int resizesBefore = p.resizes;
    p.nativeMoved(c.native, c.native);
    EXPECT_FLOAT_EQ(p.Left(), c.kept);
    EXPECT_FLOAT_EQ(p.Top(), c.kept);
    EXPECT_EQ(p.resizes, resizesBefore) << "a move is no resize";

    // The size by the same rule (the window's border dragged).
    program.fire([&] { p.nativeGeometry(c.native, c.native, c.native + 200, c.native + 200); });
    EXPECT_FLOAT_EQ(p.Left(), c.kept);
    EXPECT_FLOAT_EQ(p.Width(), c.kept + 200);
    EXPECT_FLOAT_EQ(p.Height(), c.kept + 200);
    EXPECT_EQ(p.resizes, resizesBefore + (c.kept == c.held ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(Values, NativeGeometry,
                         ::testing::Values(NativeCase{"shownAs1267Pixels", 19000, 19005, 19000},
                                           NativeCase{"oneTwipShownAsPixelZero", 1, 0, 1},
                                           NativeCase{"movedByTheWindowManager", 1700, 4500, 4500},
                                           NativeCase{"onePixelAway", 1695, 1710, 1710}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormsRuntime, KeyDownTellsWhetherAHandlerUsedTheKey) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    program.fire([&] { p.Show(); });
    EXPECT_EQ(p.List.KeyDown(platform::key::Return), platform::key::Return) << "no handler";
    std::vector<std::pair<int, int>> seen;
    p.List.onKeyDown = [&](std::int16_t& code, std::int16_t shift) {
        seen.emplace_back(code, shift);
        if (code == platform::key::F10) code = 0;
    };
    EXPECT_EQ(p.List.KeyDown(platform::key::F10, platform::shift::Shift), 0);
    EXPECT_EQ(p.List.KeyDown(platform::key::Down), platform::key::Down);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{121, 1}, {40, 0}}));
}

TEST(FormsRuntime, PopUpMenuOpensAtThePointerOrAtItsAnchor) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    platform::Menu menu = g_menu;
    int chosen = 0;
    menu.items[0].onClick = [&] { ++chosen; };
    program.desktop->menuChoices = {"mnuOne", "mnuOne"};
    program.fire([&] {
        p.PopupMenu(menu);
        p.PopupMenu(menu, &p.List);
    });
    EXPECT_EQ(program.desktop->menuAnchors, (std::vector<std::string>{"", "List"}));
    EXPECT_EQ(chosen, 2);
}

struct DragOutCase {
    const char* name;
    std::string row;
    std::string link;  // what the list's rows stand for; "" when they stand for nothing
    std::vector<std::pair<std::string, std::string>> formats;
};

class ListDragOut : public ::testing::TestWithParam<DragOutCase> {};

TEST_P(ListDragOut, OffersTheRowsTextAndItsLinkBesideIt) {
    const DragOutCase& c = GetParam();
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    program.fire([&] { p.List.AddItem(c.row); });
    if (!c.link.empty()) p.List.rowLink = [&](const std::string&) { return c.link; };
    EXPECT_EQ(p.List.dragFormats(1), c.formats);
    EXPECT_TRUE(p.List.dragFormats(2).empty()) << "no such row";
}

// UTF-16 in little-endian byte order, for ASCII text.
std::string utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += {c, '\0'};
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ListDragOut,
    ::testing::Values(
        DragOutCase{"noLinks", "|example.com/a", "", {{"text/plain", "|example.com/a"}}},
        DragOutCase{"webAddress",
                    "|example.com/a",
                    "http://www.example.com/a",
                    {{"text/plain", "|example.com/a"},
                     {"text/uri-list", "http://www.example.com/a\r\n"},
                     {"text/x-moz-url", utf16("http://www.example.com/a\n")}}},
        DragOutCase{"blanksAndNonAsciiEncoded",
                    "/x.org/a b",
                    "http://x.org/a b\xC3\xA9%41",
                    {{"text/plain", "/x.org/a b"},
                     {"text/uri-list", "http://x.org/a%20b%C3%A9%41\r\n"},
                     {"text/x-moz-url", utf16("http://x.org/a%20b%C3%A9%41\n")}}},
        DragOutCase{"plainWords", "three", "three", {{"text/plain", "three"}}},
        DragOutCase{"driveLetterPath", "C://notes", "C://notes", {{"text/plain", "C://notes"}}},
        DragOutCase{"schemeAlone", "ftp://", "ftp://", {{"text/plain", "ftp://"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormsRuntime, TopmostIsTheZOrderOfALoadedWindowOnly) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    p.setTopmost(true);
    EXPECT_FALSE(p.topmost()) << "a window not loaded takes no z-order";
    program.fire([&] { p.Show(); });
    const Single left = p.Left(), width = p.Width();
    program.desktop->log.clear();
    program.fire([&] { p.setTopmost(true); });
    EXPECT_TRUE(p.topmost());
    program.fire([&] { p.setTopmost(true); });
    program.fire([&] { p.setTopmost(false); });
    EXPECT_FALSE(p.topmost());
    EXPECT_EQ(program.desktop->log,
              (std::vector<std::string>{"topmost Probe 1", "topmost Probe 0"}))
        << "only a change reaches the desktop";
    EXPECT_EQ(p.Left(), left);
    EXPECT_EQ(p.Width(), width);
}

TEST(FormsRuntime, TrayIconIsShownOnceRemovedOnceAndHearsEachPress) {
    HeadlessProgram program;
    const platform::Picture picture({"1 1 1 1", "a c #FF0000", "a"});
    std::vector<platform::TrayPress> presses;
    platform::TrayIcon icon;
    icon.onPress = [&](platform::TrayPress press) {
        EXPECT_TRUE(program.runtime->inHandler()) << "a press is an event of the program";
        presses.push_back(press);
    };
    ASSERT_TRUE(icon.show(&picture, "tip"));
    EXPECT_FALSE(icon.show(&picture, "again")) << "already shown";
    ASSERT_EQ(program.desktop->trayIcons.size(), 1u);
    EXPECT_EQ(program.desktop->trayIcons.begin()->second.picture, &picture);
    EXPECT_EQ(program.desktop->trayIcons.begin()->second.tip, "tip");

    using P = platform::TrayPress;
    for (const P press : {P::Left, P::Right, P::DoubleClick, P::Middle})
        ASSERT_TRUE(program.desktop->pressTrayIcon(press));
    EXPECT_EQ(presses, (std::vector<P>{P::Left, P::Right, P::DoubleClick, P::Middle}));

    EXPECT_TRUE(icon.remove());
    EXPECT_FALSE(icon.remove()) << "already gone";
    EXPECT_TRUE(program.desktop->trayIcons.empty());
}

TEST(FormsRuntime, PressOnATrayIconThatIsGoneReachesNothing) {
    HeadlessProgram program;
    int presses = 0;
    {
        platform::TrayIcon icon;
        icon.onPress = [&](platform::TrayPress) { ++presses; };
        ASSERT_TRUE(icon.show(nullptr, ""));
    }
    // The desktop still holds the icon: its press is dropped.
    EXPECT_TRUE(program.desktop->pressTrayIcon(platform::TrayPress::Left));
    EXPECT_EQ(presses, 0);
}

TEST(FormsRuntime, OnlyAWindowWithACloseBoxClosesThroughTheDesktop) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();  // no close box: the launchbar's frame
    program.fire([&] {
        p.Show();
        p.List.AddItem("kept");
    });
    p.nativeClose();
    EXPECT_TRUE(p.loaded());
    EXPECT_EQ(p.unloads, 0);
    EXPECT_EQ(p.List.rows().size(), 2u) << "the list is not lost";
    p.setBorderStyle(platform::BorderStyle::FixedDialog);
    p.nativeClose();
    EXPECT_FALSE(p.loaded());
    EXPECT_EQ(p.unloads, 1);
}

TEST(FormsRuntime, EndStopsEveryFurtherHandler) {
    HeadlessProgram program;
    Probe& p = platform::form<Probe>();
    program.fire([&] { p.Show(); });
    program.fire([&] { platform::End(); });
    EXPECT_TRUE(program.desktop->endCalled);
    program.desktop->advance(1000);
    program.fire([&] { p.List.AddItem("late"); });
    EXPECT_EQ(p.ticks, 0);
    EXPECT_EQ(p.List.rows().size(), 1u);
}

struct NumberCase {
    const char* text;
    bool ok;
    std::int32_t asLong;
    std::int32_t error;
};

TEST(Conversions, TextToNumbersAsTheSettingsNeedThem) {
    const NumberCase cases[] = {
        {"16777215", true, 16777215, 0},
        {" 12 ", true, 12, 0},
        {"-5", true, -5, 0},
        {"+7", true, 7, 0},
        {"12.5", true, 12, 0},
        {"13.5", true, 14, 0},
        {"1e3", true, 1000, 0},
        {"&HFF", true, 255, 0},
        {"&hFFFFFFFF", true, -1, 0},
        {"&O17", true, 15, 0},
        {"", false, 0, 13},
        {"red", false, 0, 13},
        {"12px", false, 0, 13},
        {"1e", false, 0, 13},
        {".", false, 0, 13},
        {"99999999999", false, 0, 6},
        {"&H1FFFFFFFF", false, 0, 6},
        {"1e999", false, 0, 6},
    };
    for (const auto& c : cases) {
        auto r = platform::CLng(c.text);
        EXPECT_EQ(r.ok(), c.ok) << c.text;
        if (r.ok())
            EXPECT_EQ(r.value(), c.asLong) << c.text;
        else
            EXPECT_EQ(r.error().number, c.error) << c.text;
    }
    EXPECT_FLOAT_EQ(platform::CSng("10.5").value(), 10.5f);
    EXPECT_EQ(platform::CSng("1e39").error().number, 6);
}

}  // namespace
