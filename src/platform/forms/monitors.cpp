#include "platform/forms/monitors.h"

#include <algorithm>

namespace platform {

namespace {

double overlap(Single aStart, Single aLength, Single bStart, Single bLength) {
    const double start = std::max<double>(aStart, bStart);
    const double end = std::min<double>(double(aStart) + aLength, double(bStart) + bLength);
    return std::max(0.0, end - start);
}

// How far a point is from a monitor (0 inside it), squared.
double distanceSquared(const Monitor& m, Single x, Single y) {
    const double dx = x < m.left                      ? double(m.left) - x
                      : x >= double(m.left) + m.width ? x - (double(m.left) + m.width) + 1
                                                      : 0.0;
    const double dy = y < m.top                       ? double(m.top) - y
                      : y >= double(m.top) + m.height ? y - (double(m.top) + m.height) + 1
                                                      : 0.0;
    return dx * dx + dy * dy;
}

}  // namespace

std::size_t monitorIndexAt(const std::vector<Monitor>& monitors, Single left, Single top,
                           Single width, Single height) {
    std::size_t best = primaryIndex(monitors);
    double bestArea = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Monitor& m = monitors[i];
        const double area =
            overlap(left, width, m.left, m.width) * overlap(top, height, m.top, m.height);
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (bestArea > 0) return best;
    double nearest = distanceSquared(monitors[best], left, top);
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const double d = distanceSquared(monitors[i], left, top);
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

std::size_t primaryIndex(const std::vector<Monitor>& monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary) return i;
    return 0;
}

bool topIsFree(const std::vector<Monitor>& monitors, std::size_t index) {
    const Monitor& self = monitors[index];
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (i == index) continue;
        const Monitor& other = monitors[i];
        if (other.top < self.top && overlap(self.left, self.width, other.left, other.width) > 0)
            return false;
    }
    return true;
}

}  // namespace platform
