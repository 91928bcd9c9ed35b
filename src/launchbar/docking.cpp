// Moving the launchbar by its "Move " label, and docking it as a strip
// across the top of the screen.
#include "launchbar/launchbar_window.h"
#include "platform/forms/services.h"

namespace {
constexpr platform::Single kDockZone = 200;    // a top at most this docks
constexpr platform::Single kUndockZone = 210;  // a top at least this undocks
constexpr platform::Single kDockedHeight = 800;
constexpr platform::Single kFrame = 120;  // outer size = client size + frame
constexpr platform::Single kStandardWidth = 1905;
constexpr platform::Single kStandardHeight = 4770;
}  // namespace

void LaunchbarWindow::onMoveLabelPress(std::int16_t buttons, std::int16_t, platform::Single,
                                       platform::Single) {
    if (buttons == platform::button::Left) moveWithMouse();

    if (Top() <= kDockZone) {
        if (docked_) {
            (void)setWidth(ScaleWidth() + kFrame);
            (void)setHeight(ScaleHeight() + kFrame);
            Refresh();
            return;
        }
        (void)setWidth(platform::Screen::Width() - 200);
        (void)setLeft(0);
        (void)setTop(0);
        (void)setHeight(kDockedHeight);
        docked_ = true;
        setDockedAtTop(true);
        Refresh();
        // Docked, even where the system put the strip below a band already held at
        // the top (a taskbar there).
        return;
    }

    if (Top() < kUndockZone) return;
    docked_ = false;
    setDockedAtTop(false);
    const platform::Single widthTest = platform::Screen::Width() - 201;
    if (widthTest > Width()) {
        (void)setWidth(ScaleWidth() + kFrame);
        (void)setHeight(ScaleHeight() + kFrame);
        Refresh();
        return;
    }
    (void)setWidth(kStandardWidth);
    (void)setHeight(kStandardHeight);
    (void)setLeft(1);
    Refresh();
}
