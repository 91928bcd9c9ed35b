// Moving the launchbar by its "Move " label, and docking it as a strip
// across the top of the monitor it is on.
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

    // The zones, the docked width and the standard left are the monitor's the bar is on.
    const platform::Monitor monitor = platform::Screen::MonitorOf(*this);
    if (Top() - monitor.top <= kDockZone) {
        // A strip stays where it was dropped on its own monitor; taken to another
        // monitor's top it docks across that one.
        if (docked_ && monitor.name == dockedOn_) {
            (void)setWidth(ScaleWidth() + kFrame);
            (void)setHeight(ScaleHeight() + kFrame);
            Refresh();
            return;
        }
        dockOn(monitor);
        dockedOn_ = monitor.name;
        // Docked, even where the system put the strip below a band already held at
        // the top (a taskbar there).
        return;
    }

    if (Top() - monitor.top < kUndockZone) return;
    docked_ = false;
    dockedOn_.clear();
    setDockedAtTop(false);
    const platform::Single widthTest = monitor.width - 201;
    if (widthTest > Width()) {
        (void)setWidth(ScaleWidth() + kFrame);
        (void)setHeight(ScaleHeight() + kFrame);
        Refresh();
        return;
    }
    (void)setWidth(kStandardWidth);
    (void)setHeight(kStandardHeight);
    (void)setLeft(monitor.left + 1);
    Refresh();
}

void LaunchbarWindow::dockOn(const platform::Monitor& monitor) {
    (void)setWidth(monitor.width - 200);
    (void)setLeft(monitor.left);
    (void)setTop(monitor.top);
    (void)setHeight(kDockedHeight);
    docked_ = true;
    setDockedAtTop(true);
    Refresh();
}

void LaunchbarWindow::onScreensChanged() {
    if (!docked_) return;
    const std::vector<platform::Monitor> monitors = platform::Screen::Monitors(*this);
    if (monitors.empty()) return;
    // The monitor it was docked on stays its own: on the primary while that one is
    // gone, back on it when it comes back.
    const platform::Monitor* on = &monitors[platform::primaryIndex(monitors)];
    for (const platform::Monitor& m : monitors)
        if (m.name == dockedOn_) on = &m;
    dockOn(*on);
}
