// What a list row shows, and which rows a native list keeps when the rows change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/list_rows.h"

namespace {

const std::string kMark = "\xE2\x86\xB5";  // ↵
const std::string kCut = "\xE2\x80\xA6";   // …

struct RowCase {
    const char* name;
    std::string row;
    std::string shown;
};

class ShownRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ShownRow, IsOneLineAndAtMostTwoThousandBytes) {
    EXPECT_EQ(platform::shownRow(GetParam().row), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShownRow,
    ::testing::Values(RowCase{"plain", "|example.com", "|example.com"}, RowCase{"empty", "", ""},
                      RowCase{"eachLineBreakOneMark", "a\nb\r\nc\rd\n\ne",
                              "a" + kMark + "b" + kMark + "c" + kMark + "d" + kMark + kMark + "e"},
                      RowCase{"nonAsciiKept", "caf\xC3\xA9", "caf\xC3\xA9"},
                      RowCase{"exactlyTheLongest", std::string(2000, 'x'), std::string(2000, 'x')},
                      RowCase{"oneByteOver", std::string(2001, 'x'), std::string(2000, 'x') + kCut},
                      // A cut never splits a character: the one across the line goes whole.
                      RowCase{"cutAtACharacter", std::string(1999, 'x') + "\xC3\xA9" + "y",
                              std::string(1999, 'x') + kCut},
                      RowCase{"breakBeforeTheCut", "a\r\n" + std::string(2000, 'x'),
                              "a" + kMark + std::string(1997, 'x') + kCut}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeptCase {
    const char* name;
    std::vector<std::string> before, now;
    std::size_t kept;
};

class RowsKept : public ::testing::TestWithParam<KeptCase> {};

TEST_P(RowsKept, AreTheSameRowsFromTheTop) {
    EXPECT_EQ(platform::rowsKept(GetParam().before, GetParam().now), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RowsKept,
    ::testing::Values(KeptCase{"appended", {"a", "b"}, {"a", "b", "c"}, 2},
                      KeptCase{"lastRemoved", {"a", "b", "c"}, {"a", "b"}, 2},
                      KeptCase{"middleRemoved", {"a", "b", "c"}, {"a", "c"}, 1},
                      KeptCase{"cleared", {"a", "b"}, {}, 0}, KeptCase{"firstFill", {}, {"a"}, 0},
                      KeptCase{"unchanged", {"a", "a"}, {"a", "a"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
