#include "platform/forms/conversions.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

Error typeMismatch() {
    return Error{err::TypeMismatch, "Type mismatch"};
}
Error overflow() {
    return Error{err::Overflow, "Overflow"};
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// &Hxxxx and &Oxxxx numbers are 32-bit patterns.
Result<double> parseRadix(std::string_view s) {
    const int radix = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
    s.remove_prefix(2);
    if (s.empty() || s.size() > 11) return typeMismatch();
    std::uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return typeMismatch();
        if (d >= radix) return typeMismatch();
        v = v * radix + d;
    }
    if (v > 0xFFFFFFFFull) return overflow();
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

Result<double> parseNumber(std::string_view text) {
    std::string_view s = trimBlanks(text);
    if (s.empty()) return typeMismatch();
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o'))
        return parseRadix(s);
    // Sign, digits, an optional fraction, an optional exponent; nothing else.
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return typeMismatch();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return typeMismatch();
    }
    if (i != s.size()) return typeMismatch();
    const std::string copy(s);
    const double v = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(v)) return overflow();
    return v;
}

}  // namespace

Result<std::int32_t> CLng(std::string_view text) {
    auto v = parseNumber(text);
    if (!v) return v.error();
    const double r = std::nearbyint(v.value());  // half to even in the default rounding mode
    if (r < -2147483648.0 || r > 2147483647.0) return overflow();
    return static_cast<std::int32_t>(r);
}

Result<Single> CSng(std::string_view text) {
    auto v = parseNumber(text);
    if (!v) return v.error();
    if (std::fabs(v.value()) > FLT_MAX) return overflow();
    return static_cast<Single>(v.value());
}

}  // namespace platform
