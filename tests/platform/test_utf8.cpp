// The program's one UTF-8 decoder: what it reads, and how it steps over bytes that
// are no UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<char32_t> decoded;  // U+FFFD stands for each byte taken alone as invalid
};

std::vector<char32_t> decodeAll(const std::string& bytes) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t before = i;
        char32_t cp = 0;
        const bool valid = platform::text::nextCodePoint(bytes, i, cp);
        if (!valid) {
            EXPECT_EQ(i, before + 1) << "an invalid byte is taken alone";
        }
        out.push_back(valid ? cp : 0xFFFD);
    }
    return out;
}

class Utf8Decoder : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoder, ReadsValidSequencesAndTakesEachInvalidByteAlone) {
    EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8Decoder,
    ::testing::Values(
        DecodeCase{"ascii", "a/", {U'a', U'/'}},
        DecodeCase{"twoThreeFour", "\xC3\xA9\xE2\x86\xB5\xF0\x9F\x98\x80", {0xE9, 0x21B5, 0x1F600}},
        DecodeCase{"strayContinuation",
                   "\x80"
                   "a",
                   {0xFFFD, U'a'}},
        DecodeCase{"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        DecodeCase{"overlongThreeBytes", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"pastTheLast", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        DecodeCase{"cutShort", "\xE2\x86", {0xFFFD, 0xFFFD}},
        DecodeCase{"breakInside", "\xE2\n", {0xFFFD, U'\n'}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
