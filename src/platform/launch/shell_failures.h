// The failure codes of a shell "open" request (0 to 32; above 32 is accepted) and what
// they say to the user.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

namespace shell {
inline constexpr std::int32_t Accepted = 42;
inline constexpr std::int32_t FileNotFound = 2;
inline constexpr std::int32_t PathNotFound = 3;
inline constexpr std::int32_t NoAssociation = 31;  // no opener, or it could not be started

// True for the codes that mean the request was refused.
inline bool failed(std::int32_t code) {
    return code >= 0 && code <= 32;
}

// The words for a failure code, e.g. "File not found" for 2.
std::string failureText(std::int32_t code);
}  // namespace shell

}  // namespace platform
