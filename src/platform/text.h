// Byte-string helpers shared by the runtime: ASCII letter case, hex digits,
// UTF-8 encoding and decoding. Bytes outside ASCII are left as they are.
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

// %XX sequences decoded; a '%' not followed by two hex digits is kept as it is.
std::string percentDecoded(std::string_view text);

// Appends the UTF-8 encoding of a code point (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

// The one UTF-8 decoder of the program. Decodes the sequence at text[i] and moves i past
// it. A byte that starts no valid sequence (a stray continuation, an overlong form, a
// surrogate, past U+10FFFF, cut short) is taken alone and gives false.
bool nextCodePoint(std::string_view text, std::size_t& i, char32_t& codePoint);

}  // namespace platform::text
