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
    return Found{0, kindOf(st.st_mode), std::uintmax_t(st.st_size), unsigned(st.st_mode & 07777)};
}

// errno as a result: nothing there is no error.
Found notFound(int error) {
    return error == ENOENT ? Found{} : Found{SystemError(error)};
}

int fdOf(const File& file) {
    return int(file.handle());
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/";
}

}  // namespace

std::string describe(SystemError error) {
    return std::strerror(int(error));
}

std::string pathText(const fs::path& path) {
    return path.string();
}

fs::path absolute(const fs::path& path) {
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    return ec ? path : full;
}

fs::path pathFromText(std::string_view utf8) {
    return fs::path(std::string(utf8));
}

SystemError File::close() {
    if (handle_ == -1) return 0;
    const int closed = ::close(int(handle_));
    handle_ = -1;
    return closed == 0 ? 0 : SystemError(errno);
}

Found lookAt(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return notFound(errno);
    return foundFrom(st);
}

Opened openToRead(const fs::path& path) {
    Opened opened;
    opened.found = lookAt(path);
    if (opened.found.error != 0 || opened.found.kind != Kind::File) return opened;
    // Non-blocking, so that a FIFO put there since the look cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        opened.found = notFound(errno);
        return opened;
    }
    opened.file = File(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        opened.found.error = SystemError(errno);
    } else {
        opened.found = foundFrom(st);
    }
    if (opened.found.error != 0 || opened.found.kind != Kind::File) opened.file.close();
    return opened;
}

SystemError readUpTo(File& file, std::uintmax_t limit, std::string& data) {
    constexpr std::size_t kChunk = 1 << 16;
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

Created createUnique(const fs::path& pattern) {
    Created created;
    std::string name = pattern.string();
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

SystemError replaceWith(const fs::path& from, const fs::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : SystemError(errno);
}

SystemError remove(const fs::path& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : SystemError(errno);
}

SystemError makeFolder(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return SystemError(errno);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return SystemError(errno);
    return 0;
}

Failure flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failure{SystemError(errno), Step::OpeningFolder, folder};
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; their renames are as durable as they get.
    if (synced != 0 && error != EINVAL)
        return Failure{SystemError(error), Step::FlushingFolder, folder};
    return {};
}

// Parent folders are left as written.
Followed followLinks(const fs::path& path) {
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) return Followed{{}, current};
            return Followed{{SystemError(errno), Step::LookingAt, current}, {}};
        }
        if (!S_ISLNK(st.st_mode)) return Followed{{}, current};
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return Followed{{SystemError(errno), Step::ReadingLink, current}, {}};
        target.resize(std::size_t(n));
        const fs::path next(target);
        current = (next.is_absolute() ? next : current.parent_path() / next).lexically_normal();
    }
    return Followed{{ELOOP, Step::FollowingLinks, path}, {}};
}

std::optional<fs::path> realPath(const fs::path& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    fs::path resolved(real);
    ::free(real);
    return resolved;
}

std::vector<Entry> listFolder(const fs::path& folder) {
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return entries;
    const uid_t me = ::geteuid();
    while (const dirent* found = ::readdir(dir)) {
        Entry entry;
        entry.name = found->d_name;
        struct stat st {};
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
fs::path configFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return xdg;
    return homeFolder() / ".config";
}

// Where /proc/self/exe leads: the executable itself, links resolved.
fs::path programFile() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

fs::path programFolder() {
    return programFile().parent_path();
}

}  // namespace platform::file_system
