// What the operating system does with files, and nothing more: each call does
// one thing and reports the system's own error. What a file may be, what a
// failure says and how files are named is decided above, in store_file.cpp.
// One implementation per operating system (posix/, windows/).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/path.h"

namespace platform::file_system {

// The system's error number (errno, or GetLastError's value); 0 is none.
using SystemError = unsigned long;

// The system's words for an error, as a clause: "Permission denied".
std::string describe(SystemError error);

// The path completed against the working folder; the path itself when it cannot be.
Path absolute(const Path& path);

enum class Kind { Missing, File, Folder, Link, Pipe, Socket, Device, Other };

// An open file; closed when it goes.
class File {
public:
    File() = default;
    explicit File(std::intptr_t handle) : handle_(handle) {}
    File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
    File& operator=(File&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = other.handle_;
            other.handle_ = -1;
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }

    bool isOpen() const { return handle_ != -1; }
    std::intptr_t handle() const { return handle_; }
    // 0, or the error the system reported on closing (a write that did not reach the disk).
    SystemError close();

private:
    std::intptr_t handle_ = -1;
};

// What is at a path, links followed. Nothing there: Kind::Missing and no error.
struct Found {
    SystemError error = 0;
    Kind kind = Kind::Missing;
    std::uintmax_t size = 0;
    unsigned mode = 0;  // permission bits, where the system has them
};
Found lookAt(const Path& path);
// Whether an error of lookAt says that nothing is there (a name on the way is no folder).
bool nothingThere(SystemError error);

// Opens a file to read, links followed, without ever blocking: what is no
// regular file is only looked at, and file stays closed.
struct Opened {
    Found found;
    File file;
};
Opened openToRead(const Path& path);

// Opens what is at the path to read, whatever it is, links followed: a pipe or a
// device is read as its writer gives it, and a read waits for it. Stays closed when
// it cannot be opened.
File openAnyToRead(const Path& path);

// Reads on to the end of the file, or until data holds more than limit bytes.
SystemError readUpTo(File& file, std::uintmax_t limit, std::string& data);

// Makes a new file from a name that ends in XXXXXX: the six X become letters
// and digits (A-Z, a-z, 0-9) that no file there has yet; path receives the name.
struct Created {
    SystemError error = 0;
    File file;
    Path path;
};
Created createUnique(const Path& pattern);

// Gives file the permissions old has (where the system has them).
SystemError keepMode(File& file, const Found& old);
// All of text, written.
SystemError write(File& file, std::string_view text);
// On the disk.
SystemError flush(File& file);

// Puts from in to's place in one step: readers see the old file or the new one.
SystemError replaceWith(const Path& from, const Path& to);
SystemError remove(const Path& path);

// Makes folder, private to the user, unless it is one already (its parent must exist).
SystemError makeFolder(const Path& folder);

// What a call with more than one step was doing when it failed.
enum class Step { LookingAt, ReadingLink, FollowingLinks, OpeningFolder, FlushingFolder };
struct Failure {
    SystemError error = 0;
    Step step = Step::LookingAt;
    Path path;
};

// Makes the names in folder durable: a rename is on the disk once its folder is.
Failure flushFolder(const Path& folder);

// Where a path's symbolic links finally lead (a name that may not exist yet).
struct Followed {
    Failure failure;
    Path path;
};
Followed followLinks(const Path& path);

// The path of an existing folder or file with every link and "." or ".." resolved.
std::optional<Path> realPath(const Path& path);

// The files of a folder, each as it is (links not followed).
struct Entry {
    Path name;
    Kind kind = Kind::Other;
    bool ownedByUser = false;
};
std::vector<Entry> listFolder(const Path& folder);

// Where the user's applications keep their settings.
Path configFolder();
// The user's home folder (HOME; %USERPROFILE% on Windows).
Path homeFolder();
// Where the user's applications keep what stays on this machine (%LOCALAPPDATA% on
// Windows; on Linux the same as configFolder()).
Path localDataFolder();

// The folder that holds the running program's executable; empty when it cannot be told.
Path programFolder();
// The program's own file; empty when it cannot be told.
Path programFile();

}  // namespace platform::file_system
