// The settings file on disk: reading it whole, and replacing it so that
// readers and crashes only ever see a complete file. One implementation for
// every system (store_file.cpp), over the system's files (file_system.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform::store_file {

// The largest settings file that is read: far above any list this program keeps.
inline constexpr std::uintmax_t MaxSize = std::uintmax_t(256) << 20;

struct Contents {
    bool exists = false;  // false: no file, or a symbolic link that leads nowhere
    std::string data;
};

// Where an application keeps its settings file for the user.
std::filesystem::path defaultPath(std::string_view application);

// Reads the file whole, through symbolic links. Fails (err::DeviceIOError, with a
// description in plain words that names the file) for anything but a regular file,
// a file larger than MaxSize, or a read error. Never blocks on a FIFO or a device.
Result<Contents> read(const std::filesystem::path& file);

// Replaces the file with text: a temporary file beside it is written, flushed to
// disk and renamed over it, then the folder is flushed. Through a symbolic link
// the link's final target is replaced and the link stays; a link that leads
// nowhere gets its target created. Missing folders are created, private to the
// user. Fails, leaving the old file as it was, when the path holds anything but a
// regular file or any step fails.
Status replace(const std::filesystem::path& file, std::string_view text);

// Removes the temporary files that an interrupted replace of this file left: only
// regular files of the user's own whose name is exactly what replace gives
// (".<name>.brevant-save-" and six letters and digits); links, folders and every
// other name, however alike, stay.
void removeLeftovers(const std::filesystem::path& file);

// The file a path finally names, symbolic links followed as far as they lead;
// two paths that name one file give the same identity.
std::filesystem::path identity(const std::filesystem::path& file);

}  // namespace platform::store_file
