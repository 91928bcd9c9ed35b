/*
 * POSIX side of the store's file layer: stat-based lookups that report a Kind and permission bits,
 * descriptor-owning File reads and writes, and the pieces of a durable replace. A save can run
 * createUnique, keepMode, write, flush, then replaceWith, then flushFolder, so the new content is
 * on disk before its name takes the old one's place. Failures come back as errno values, with
 * ENOENT turned into "nothing there" wherever a lookup is involved. Folder locations follow HOME,
 * the password database, XDG_CONFIG_HOME and /proc/self/exe.
 */
#include "platform/store/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::file_system {
namespace {

// Classifies a stat mode; character and block devices both count as Device.
Kind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return Kind::File;
    if (S_ISDIR(mode)) return Kind::Folder;
    if (S_ISLNK(mode)) return Kind::Link;
    if (S_ISFIFO(mode)) return Kind::Pipe;
    if (S_ISSOCK(mode)) return Kind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::Device;
    return Kind::Other;
}

Found foundFrom(const struct stat& st) {
    // Keeps the permission bits together with the setuid, setgid and sticky bits (07777), so
    // keepMode can restore all of them.
    return Found{0, kindOf(st.st_mode), std::uintmax_t(st.st_size), unsigned(st.st_mode & 07777)};
}

// errno as a result: nothing there is no error.
Found notFound(int error) {
    return error == ENOENT ? Found{} : Found{SystemError(error)};
}

int fdOf(const File& file) {
    return int(file.handle());
}

}  // namespace

Path homeFolder() {
    // HOME wins even when it differs from the password entry; an empty HOME counts as unset, and
    // "/" is the last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/";
}

std::string describe(SystemError error) {
    return std::strerror(int(error));
}

Path Path::fromText(std::string_view utf8) {
    return Path(std::string(utf8));
}

std::string Path::text() const {
    return native_;
}

Path absolute(const Path& path) {
    if (path.empty() || path.isAbsolute()) return path;
    std::string folder(PATH_MAX, '\0');
    // getcwd fails with ERANGE when the buffer is too short, so the buffer doubles until the
    // folder fits; any other failure returns the relative path unchanged.
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return path;
        folder.resize(folder.size() * 2);
    }
    // Cuts the buffer back to the text getcwd wrote before its terminating NUL.
    folder.resize(std::strlen(folder.c_str()));
    return Path(folder) / path;
}

SystemError File::close() {
    // Closing twice is harmless: the handle is set to -1 before any error is reported.
    if (handle_ == -1) return 0;
    const int closed = ::close(int(handle_));
    handle_ = -1;
    return closed == 0 ? 0 : SystemError(errno);
}

Found lookAt(const Path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return notFound(errno);
    return foundFrom(st);
}

bool nothingThere(SystemError error) {
    return error == ENOENT || error == ENOTDIR;
}

Opened openToRead(const Path& path) {
    Opened opened;
    opened.found = lookAt(path);
    // Opens only what the look found to be a regular file; otherwise found says why and file stays
    // closed.
    if (opened.found.error != 0 || opened.found.kind != Kind::File) return opened;
    // Non-blocking, so that a FIFO put there since the look cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        opened.found = notFound(errno);
        return opened;
    }
    opened.file = File(fd);
    struct stat st {};
    // The fstat checks the file actually opened, which can differ from the one lookAt saw if the
    // name was replaced in between; anything but a regular file is closed again.
    if (::fstat(fd, &st) != 0) {
        opened.found.error = SystemError(errno);
    } else {
        opened.found = foundFrom(st);
    }
    if (opened.found.error != 0 || opened.found.kind != Kind::File) opened.file.close();
    return opened;
}

File openAnyToRead(const Path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    return fd < 0 ? File() : File(fd);
}

SystemError readUpTo(File& file, std::uintmax_t limit, std::string& data) {
    constexpr std::size_t kChunk = 1 << 16;
    // Reads 64 KiB chunks until end of file or until more than limit is held, so the result can
    // pass limit by less than a chunk. With limit 100000, reads stop at 131072 bytes, and a size
    // above limit tells the caller there was more.
    while (data.size() <= limit) {
        const std::size_t used = data.size();
        data.resize(used + kChunk);
        const ssize_t n = ::read(fdOf(file), data.data() + used, kChunk);
        data.resize(used + (n > 0 ? std::size_t(n) : 0));
        if (n == 0) break;
        if (n < 0 && errno != EINTR) return SystemError(errno);
    }
    return 0;
}

Created createUnique(const Path& pattern) {
    Created created;
    std::string name = pattern.native();
    // mkostemp replaces the pattern's trailing XXXXXX in place, so path records the name that was
    // actually created.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        created.error = SystemError(errno);
        return created;
    }
    created.file = File(fd);
    created.path = name;
    return created;
}

SystemError keepMode(File& file, const Found& old) {
    return ::fchmod(fdOf(file), mode_t(old.mode)) == 0 ? 0 : SystemError(errno);
}

SystemError write(File& file, std::string_view text) {
    while (!text.empty()) {
        // write may take only part of the text, so the rest is sent again; an EINTR retries
        // without losing anything.
        const ssize_t n = ::write(fdOf(file), text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError(errno);
        }
        text.remove_prefix(std::size_t(n));
    }
    return 0;
}

SystemError flush(File& file) {
    return ::fsync(fdOf(file)) == 0 ? 0 : SystemError(errno);
}

SystemError replaceWith(const Path& from, const Path& to) {
    // rename replaces an existing target in one step when both names are on the same file system.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : SystemError(errno);
}

SystemError remove(const Path& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : SystemError(errno);
}

SystemError makeFolder(const Path& folder) {
    struct stat st {};
    // An existing folder succeeds and an existing non-folder gives ENOTDIR; EEXIST from mkdir
    // means another process made it first.
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return SystemError(errno);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return SystemError(errno);
    return 0;
}

Failure flushFolder(const Path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failure{SystemError(errno), Step::OpeningFolder, folder};
    const int synced = ::fsync(fd);
    // errno is saved before close, which could overwrite it.
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; their renames are as durable as they get.
    if (synced != 0 && error != EINVAL)
        return Failure{SystemError(error), Step::FlushingFolder, folder};
    return {};
}

// Parent folders are left as written.
Followed followLinks(const Path& path) {
    Path current = path;
    // After 40 links the chain counts as a loop. A relative link target is read from the link's
    // own folder: /a/b pointing at ../c leads to /c.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            // A missing end of the chain is no failure: the name reached so far is returned for
            // the caller to create.
            if (errno == ENOENT) return Followed{{}, current};
            return Followed{{SystemError(errno), Step::LookingAt, current}, {}};
        }
        if (!S_ISLNK(st.st_mode)) return Followed{{}, current};
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return Followed{{SystemError(errno), Step::ReadingLink, current}, {}};
        target.resize(std::size_t(n));
        const Path next(target);
        current = (next.isAbsolute() ? next : current.parent() / next).normal();
    }
    return Followed{{ELOOP, Step::FollowingLinks, path}, {}};
}

std::optional<Path> realPath(const Path& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    Path resolved(real);
    ::free(real);
    return resolved;
}

std::vector<Entry> listFolder(const Path& folder) {
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened gives the same empty list as an empty folder; "." and ".."
    // are listed as readdir returns them.
    if (dir == nullptr) return entries;
    const uid_t me = ::geteuid();
    while (const dirent* found = ::readdir(dir)) {
        Entry entry;
        entry.name = found->d_name;
        struct stat st {};
        // Links are reported as Link rather than as their targets; if fstatat fails, the entry
        // keeps its default kind and owner.
        if (::fstatat(::dirfd(dir), found->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.kind = kindOf(st.st_mode);
            entry.ownedByUser = st.st_uid == me;
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

// $XDG_CONFIG_HOME, or ~/.config when XDG_CONFIG_HOME is unset, empty or not absolute.
Path configFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return xdg;
    return homeFolder() / ".config";
}

Path localDataFolder() {
    return configFolder();
}

// Where /proc/self/exe leads: the executable itself, links resolved.
Path programFile() {
    std::string exe(PATH_MAX, '\0');
    for (;;) {
        // readlink writes no NUL and cuts silently at the buffer size, so a result that fills the
        // buffer may be cut short and is read again with twice the room.
        const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
        if (n < 0) return Path();
        if (std::size_t(n) < exe.size()) {
            exe.resize(std::size_t(n));
            return Path(exe);
        }
        exe.resize(exe.size() * 2);
    }
}

Path programFolder() {
    return programFile().parent();
}

}  // namespace platform::file_system
