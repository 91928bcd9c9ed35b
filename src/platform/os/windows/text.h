// Text crosses the Win32 API as UTF-16; inside the program it is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform::os::windows {

// Bytes that are not UTF-8 become U+FFFD.
std::wstring wide(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string utf8(std::wstring_view text);

}  // namespace platform::os::windows
