// What is different when Brevant runs under wine rather than on Windows.
#pragma once

#include <string>

namespace platform::gui::win32 {

bool runningUnderWine();

// Text dropped from an X program into wine 8 arrives as CF_UNICODETEXT made
// from its UTF-8 bytes read as Latin-1. Under wine, text whose every unit is
// below 256 and whose units, taken as bytes, are UTF-8 with at least one
// multi-byte sequence is read as that UTF-8. Elsewhere the text is taken as it is.
std::string repairedDropText(const std::wstring& text);

}  // namespace platform::gui::win32
