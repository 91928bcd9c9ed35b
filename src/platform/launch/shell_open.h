// The one way a window asks the desktop to open a file or an address.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

namespace shell {
// How the opened program's window is shown (the desktop's numbers).
inline constexpr std::int32_t ShowHidden = 0;
inline constexpr std::int32_t ShowNormal = 1;
inline constexpr std::int32_t ShowDefault = 10;
}  // namespace shell

// Asks the desktop to open a target with a verb ("open"). The shell's code: above 32
// (or below 0) accepted; 0 to 32 a failure (shell_failures.h), which the user is told
// in a message box with the failure's words, on desktops whose shell does not say it.
std::int32_t shellOpen(const std::string& verb, const std::string& file,
                       const std::string& parameters, const std::string& directory,
                       std::int32_t showCommand);

}  // namespace platform
