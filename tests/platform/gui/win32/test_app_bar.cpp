// The docked strip's toolbar registration: what the shell is asked, in which order,
// and the band the strip takes from its answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/win32/app_bar.h"

namespace {

using platform::gui::win32::AppBar;

struct Shell {
    std::vector<std::string> asked;
    bool refuseNew = false;
    LONG nearEdge = -1;  // where QUERYPOS puts the top edge; -1 leaves it
    RECT setTo{};

    AppBar::Ask ask() {
        return [this](DWORD message, APPBARDATA& d) -> UINT_PTR {
            EXPECT_EQ(d.cbSize, sizeof(APPBARDATA));
            switch (message) {
                case ABM_NEW: asked.push_back("new"); return refuseNew ? 0 : 1;
                case ABM_QUERYPOS:
                    asked.push_back("query");
                    EXPECT_EQ(d.uEdge, static_cast<UINT>(ABE_TOP));
                    if (nearEdge >= 0) d.rc.top = nearEdge;  // the far edge is left as it was
                    return 1;
                case ABM_SETPOS:
                    asked.push_back("set");
                    setTo = d.rc;
                    return 1;
                case ABM_REMOVE: asked.push_back("remove"); return 1;
                case ABM_ACTIVATE: asked.push_back("activate"); return 1;
                case ABM_WINDOWPOSCHANGED: asked.push_back("moved"); return 1;
                default: asked.push_back("other"); return 0;
            }
        };
    }
};

constexpr RECT kStrip{0, 0, 1267, 53};
using Calls = std::vector<std::string>;

TEST(AppBar, RegistersOnceThenAsksAndSetsEachTime) {
    Shell shell;
    AppBar bar(nullptr, WM_APP + 3, shell.ask());
    bar.activated();
    bar.moved();
    EXPECT_TRUE(shell.asked.empty()) << "nothing is told before the strip registers";
    bar.hold(kStrip);
    bar.hold(kStrip);
    bar.activated();
    bar.moved();
    EXPECT_EQ(shell.asked, (Calls{"new", "query", "set", "query", "set", "activate", "moved"}));
}

TEST(AppBar, KeepsItsHeightBelowWhatHoldsTheTop) {
    Shell shell;
    shell.nearEdge = 30;  // a taskbar at the top, 30 pixels high
    AppBar bar(nullptr, WM_APP + 3, shell.ask());
    const RECT given = bar.hold(kStrip);
    EXPECT_EQ(given.top, 30);
    EXPECT_EQ(given.bottom, 83);
    EXPECT_EQ(shell.setTo.top, 30);
    EXPECT_EQ(shell.setTo.bottom, 83) << "the far edge is computed again from the near one";
    EXPECT_EQ(given.left, 0);
    EXPECT_EQ(given.right, 1267);
}

TEST(AppBar, GivesTheBandBackOnceAndOnItsEnd) {
    Shell shell;
    {
        AppBar bar(nullptr, WM_APP + 3, shell.ask());
        bar.remove();  // never registered: nothing to give back
        bar.hold(kStrip);
        bar.remove();
        bar.remove();
        bar.hold(kStrip);
    }
    EXPECT_EQ(shell.asked,
              (Calls{"new", "query", "set", "remove", "new", "query", "set", "remove"}));
}

TEST(AppBar, RegistersAnewWhenTheShellForgotIt) {
    Shell shell;
    AppBar bar(nullptr, WM_APP + 3, shell.ask());
    bar.hold(kStrip);
    bar.forget();
    EXPECT_FALSE(bar.registered());
    bar.hold(kStrip);
    EXPECT_EQ(shell.asked, (Calls{"new", "query", "set", "new", "query", "set"}));
}

TEST(AppBar, RefusedRegistrationAsksNothingMore) {
    Shell shell;
    shell.refuseNew = true;
    {
        AppBar bar(nullptr, WM_APP + 3, shell.ask());
        const RECT given = bar.hold(kStrip);
        EXPECT_TRUE(EqualRect(&given, &kStrip));
        EXPECT_FALSE(bar.registered());
    }
    EXPECT_EQ(shell.asked, (Calls{"new"}));
}

}  // namespace
