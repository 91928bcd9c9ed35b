// The XDG autostart entry that starts Brevant at sign-in: how it is written and how
// a desktop's start-up settings may have turned it off. Text only; the file is
// handled by posix/autostart.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include "platform/program_name.h"

namespace platform::autostart {

// The file's name in the autostart folder.
inline constexpr std::string_view kEntryName =
    "org." PLATFORM_COMMAND_NAME "." PLATFORM_PROGRAM_NAME ".desktop";

// The value of Exec= that starts `program`: the name as it is when it needs no quotes,
// else quoted as the desktop entry format asks. Nothing when no entry can name it (a
// line break or other control character in the name).
std::optional<std::string> execValue(std::string_view program);

// The whole entry that starts the program named by execValue.
std::string entryText(std::string_view exec);

// How an existing entry of ours reads.
struct EntryReading {
    bool turnedOff = false;  // Hidden=true or X-GNOME-Autostart-enabled=false
    std::string program;     // Exec's first word, unquoted
};
EntryReading readEntry(std::string_view text);

}  // namespace platform::autostart
