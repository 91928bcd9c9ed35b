// Byte-string helpers shared by the runtime: ASCII letter case, hex digits,
// UTF-8 encoding. Bytes outside ASCII are left as they are.
#pragma once

#include <string>
#include <string_view>

namespace platform::text {

char asciiLower(char c);
std::string asciiLower(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);

bool isHexDigit(char c);
int hexValue(char c);  // 0 to 15; -1 for a character that is no hex digit

// Appends the UTF-8 encoding of a code point (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform::text
