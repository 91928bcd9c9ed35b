// Handing a target (web address, file, folder) to the Linux desktop's opener.
// Plain C++ and POSIX, no toolkit: headless builds link it too.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Results of openWithDesktop, numbered as the Windows ShellExecute "open" verb numbers
// them: above 32 means accepted, 0 to 32 is a failure code.
namespace shell {
inline constexpr std::int32_t Accepted = 42;
inline constexpr std::int32_t FileNotFound = 2;
inline constexpr std::int32_t PathNotFound = 3;
inline constexpr std::int32_t NoAssociation = 31;  // no opener, or it could not be started
}  // namespace shell

// Asks the desktop's opener (xdg-open, looked up on PATH at each call) to open target,
// passed to it as its single argument, never through a shell. Returns as soon as the
// opener has been started; it is not waited for and leaves no child process behind.
//
// How the target is read, in order:
//   - empty, or holding a NUL byte: FileNotFound.
//   - "www.…" / "ftp.…" (any case): handed on as "http://…" / "ftp://…".
//   - "scheme:…" (a letter, then at least one more letter, digit, '+', '-' or '.'):
//     handed on as is. A "file:" URL naming a local file is checked first: missing file
//     in an existing folder gives FileNotFound, missing folder PathNotFound.
//   - anything else is a path, absolute or relative to the current folder (no "~"
//     expansion): checked the same way; one beginning with '-' is handed on absolute.
// Starting the opener fails (not on PATH, not executable, exec failed): NoAssociation.
std::int32_t openWithDesktop(const std::string& target);

}  // namespace platform
