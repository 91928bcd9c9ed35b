// The program's name, the one place the platform takes it from: the title of its
// windows and boxes, its store's folder, the names it gives to what it makes (files,
// sockets, window classes, atoms) and the command that starts it, which begins each
// of its lines on standard error. Macros as well, so that Windows' wide strings are
// made of them where they are written (L"" PLATFORM_PROGRAM_NAME "Host").
#pragma once

#include <string_view>

#define PLATFORM_PROGRAM_NAME "Brevant"
#define PLATFORM_COMMAND_NAME "brevant"

namespace platform {

inline constexpr std::string_view kProgramName = PLATFORM_PROGRAM_NAME;
inline constexpr std::string_view kCommandName = PLATFORM_COMMAND_NAME;

}  // namespace platform
