// The desktop's monitors, and which one a window is on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

// One monitor: its place and size in the coordinates windows are placed in (twips,
// or pixels where a backend works in pixels).
struct Monitor {
    std::string name;
    Single left = 0;
    Single top = 0;
    Single width = 0;
    Single height = 0;
    bool primary = false;
};

// The index of the monitor a window at this place is on: the one it overlaps most;
// when it overlaps none, the one nearest to its top-left corner. monitors must not
// be empty.
std::size_t monitorIndexAt(const std::vector<Monitor>& monitors, Single left, Single top,
                           Single width, Single height);

// The primary monitor's index (the first when none is marked). monitors must not be empty.
std::size_t primaryIndex(const std::vector<Monitor>& monitors);

// Whether no other monitor lies above this one across any part of its width: a band
// held from the top of the desktop down to this monitor stays on it alone.
bool topIsFree(const std::vector<Monitor>& monitors, std::size_t index);

}  // namespace platform
