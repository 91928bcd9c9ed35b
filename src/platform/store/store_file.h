// The settings file on disk: reading it whole, and replacing it so that
// readers and crashes only ever see a complete file. One implementation for
// every system (store_file.cpp), over the system's files (file_system.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/path.h"
#include "platform/types.h"

namespace platform::store_file {

// The largest settings file that is read: far above any list this program keeps.
inline constexpr std::uintmax_t MaxSize = std::uintmax_t(256) << 20;

struct Contents {
    bool exists = false;  // false: no file, or a symbolic link that leads nowhere
    std::string data;
};

// The file that makes a copy portable: a program whose folder holds a file of this
// name keeps its settings beside itself, as "<application>.conf", instead of in the
// user's settings folder.
inline constexpr std::string_view PortableMark = "portable";

// Where an application keeps its settings file: beside the program when its folder
// holds the mark (a file, or a link to one), else <configFolder>/<application>/
// <application>.conf. The one place that decides it, for the store and its claim alike.
file_system::Path pathFor(std::string_view application, const file_system::Path& programFolder,
                          const file_system::Path& configFolder);
// The same for this program, in this user's settings folder.
file_system::Path defaultPath(std::string_view application);
// Whether this program's settings are kept beside it.
bool portable();

// Reads the file whole, through symbolic links. Fails (err::DeviceIOError, with a
// description in plain words that names the file) for anything but a regular file,
// a file larger than MaxSize, or a read error. Never blocks on a FIFO or a device.
Result<Contents> read(const file_system::Path& file);

// Replaces the file with text: a temporary file beside it is written, flushed to
// disk and renamed over it, then the folder is flushed. Through a symbolic link
// the link's final target is replaced and the link stays; a link that leads
// nowhere gets its target created. Missing folders are created, private to the
// user. Fails, leaving the old file as it was, when the path holds anything but a
// regular file or any step fails.
Status replace(const file_system::Path& file, std::string_view text);

// Removes the temporary files that an interrupted replace of this file left: only
// regular files of the user's own whose name is exactly what replace gives
// (".<name>.brevant-save-" and six letters and digits); links, folders and every
// other name, however alike, stay.
void removeLeftovers(const file_system::Path& file);

// The file a path finally names, symbolic links followed as far as they lead, and
// its folders by their real path as far as they exist: two paths that name one file
// give the same identity, and it does not change when the missing folders are made.
file_system::Path identity(const file_system::Path& file);

// Whether a path names one of a store's own files: the store itself (by any name: a
// link to it, another way to its folder), or a file Brevant keeps beside it in its
// folder (its lock, a save's temporary file: "." and the store's name and "."
// begin their names). Nothing else may write over them.
enum class Owned { No, Store, Beside };
Owned ownership(const file_system::Path& store, const file_system::Path& file);

}  // namespace platform::store_file
