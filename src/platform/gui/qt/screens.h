// The desktop's monitors as the toolkit sees them (RandR monitors on X11), and a
// watch on their changes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/monitors.h"

class QObject;

namespace platform {

// In the toolkit's pixels: the coordinates windows are placed in.
std::vector<Monitor> monitorsInPixels();
std::vector<Monitor> monitorsInTwips();

// Calls changed once after each run of changes to the monitors: one added or
// removed, moved or resized, another made primary, the screen's size changed.
// The watch ends with the object returned.
std::unique_ptr<QObject> watchScreens(std::function<void()> changed);

}  // namespace platform
