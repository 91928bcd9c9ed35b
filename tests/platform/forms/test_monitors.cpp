// Which monitor a window is on, and which monitors can hold a band at their top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/monitors.h"

namespace {

using platform::Monitor;

// Two side by side, the primary on the right: 1024x768 and 1536x1024 (pixels).
const std::vector<Monitor> kSideBySide = {{"left", 0, 0, 1024, 768, false},
                                          {"right", 1024, 0, 1536, 1024, true}};
// The primary below another one.
const std::vector<Monitor> kStacked = {{"upper", 0, 0, 1280, 1024, false},
                                       {"lower", 0, 1024, 1280, 1024, true}};
// A narrow one whose top lies lower, nothing above it; a wide one above two.
const std::vector<Monitor> kStaggered = {{"tall", 0, 0, 1280, 1024, true},
                                         {"low", 1280, 256, 1024, 768, false}};
const std::vector<Monitor> kOneOverTwo = {{"wide", 0, 0, 2560, 1024, true},
                                          {"a", 0, 1024, 1280, 1024, false},
                                          {"b", 1280, 1024, 1280, 1024, false}};

struct PlaceCase {
    const char* name;
    const std::vector<Monitor>* monitors;
    float left, top, width, height;
    std::string on;
};

class MonitorOfWindow : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MonitorOfWindow, IsTheOneItOverlapsMostElseTheNearest) {
    const auto& c = GetParam();
    EXPECT_EQ(
        (*c.monitors)[platform::monitorIndexAt(*c.monitors, c.left, c.top, c.width, c.height)].name,
        c.on);
}

INSTANTIATE_TEST_SUITE_P(
    Places, MonitorOfWindow,
    ::testing::Values(PlaceCase{"whollyOnTheRight", &kSideBySide, 1500, 5, 127, 318, "right"},
                      PlaceCase{"whollyOnTheLeft", &kSideBySide, 10, 5, 127, 318, "left"},
                      PlaceCase{"mostlyOnTheRight", &kSideBySide, 1000, 5, 127, 318, "right"},
                      PlaceCase{"mostlyOnTheLeft", &kSideBySide, 950, 5, 127, 318, "left"},
                      // Partly above the desktop still counts by what shows.
                      PlaceCase{"partlyAboveTheTop", &kSideBySide, 1200, -100, 127, 318, "right"},
                      // Wholly off every monitor: the nearest to its corner.
                      PlaceCase{"belowTheShortLeftOne", &kSideBySide, 100, 900, 127, 50, "left"},
                      PlaceCase{"farRight", &kSideBySide, 3000, 100, 127, 318, "right"},
                      PlaceCase{"topOfTheLowerOne", &kStacked, 100, 1030, 127, 318, "lower"},
                      PlaceCase{"acrossTheSeamMostlyUpper", &kStacked, 100, 1000, 127, 40,
                                "upper"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TopCase {
    const char* name;
    const std::vector<Monitor>* monitors;
    std::vector<bool> free;
};

class MonitorTop : public ::testing::TestWithParam<TopCase> {};

TEST_P(MonitorTop, IsFreeWhenNoMonitorLiesAboveAcrossItsWidth) {
    const auto& c = GetParam();
    for (std::size_t i = 0; i < c.monitors->size(); ++i)
        EXPECT_EQ(platform::topIsFree(*c.monitors, i), c.free[i]) << (*c.monitors)[i].name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, MonitorTop,
                         ::testing::Values(TopCase{"sideBySide", &kSideBySide, {true, true}},
                                           TopCase{"stacked", &kStacked, {true, false}},
                                           TopCase{"staggered", &kStaggered, {true, true}},
                                           TopCase{
                                               "oneOverTwo", &kOneOverTwo, {true, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrimaryMonitor, IsTheMarkedOneElseTheFirst) {
    EXPECT_EQ(platform::primaryIndex(kSideBySide), 1u);
    EXPECT_EQ(platform::primaryIndex({{"a", 0, 0, 10, 10, false}, {"b", 10, 0, 10, 10, false}}),
              0u);
}

}  // namespace
