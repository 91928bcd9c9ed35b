// Conversions of stored text to numbers, as the program's settings need them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/types.h"

namespace platform {

// Text to a 32-bit integer: blanks around, a sign, decimal digits with an optional
// fraction and exponent (rounded half to even), or &H/&O numbers. Anything else is a
// type mismatch (13); a value outside 32 bits is an overflow (6).
Result<std::int32_t> CLng(std::string_view text);
// Text to a single-precision number, with the same syntax.
Result<Single> CSng(std::string_view text);

}  // namespace platform
