#include "platform/store_file.h"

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

namespace platform::store_file {
namespace {

namespace fs = std::filesystem;

Status failure(std::string description) {
    return Status::fail(err::DeviceIOError, std::move(description));
}

// "<system's error text> while <doing> <path>", e.g. "Permission denied while
// creating a temporary file in /home/u/.config/Brevant".
Status ioFailure(const char* doing, const fs::path& path, int error) {
    return failure(std::string(std::strerror(error)) + " while " + doing + " " + path.string());
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

Status notARegularFile(const fs::path& path, mode_t mode) {
    std::string kind = kindOf(mode);
    if (kind.starts_with("a "))
        kind = "is " + kind + ", not a file";
    else
        kind = "is " + kind;
    return failure(path.string() + " " + kind);
}

Status tooLarge(const fs::path& path) {
    return failure(path.string() + " is larger than " + std::to_string(MaxSize >> 20) +
                   " MB, far more than any settings file");
}

// Follows symbolic links from path to the name they finally lead to (which may
// not exist). Parent folders are left as written.
Result<fs::path> followLinks(const fs::path& path) {
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) return current;
            return ioFailure("looking at", current, errno).error();
        }
        if (!S_ISLNK(st.st_mode)) return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return ioFailure("reading the link", current, errno).error();
        target.resize(std::size_t(n));
        const fs::path next(target);
        current = (next.is_absolute() ? next : current.parent_path() / next).lexically_normal();
    }
    return ioFailure("following the links of", path, ELOOP).error();
}

int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(std::size_t(n));
    }
    return 0;
}

// Creates folder and its missing parents; new folders get mode 0700. Returns 0 or errno.
int makeFolders(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        struct stat st {};
        if (::stat(partial.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return ENOTDIR;
            continue;
        }
        if (errno != ENOENT) return errno;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string temporaryPrefix(const fs::path& file) {
    return "." + file.filename().string() + ".";
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/";
}

}  // namespace

// $XDG_CONFIG_HOME/<app>/<app>.conf, or ~/.config/<app>/<app>.conf when XDG_CONFIG_HOME is
// unset, empty or not absolute.
fs::path defaultPath(std::string_view application) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        base = homeFolder() / ".config";
    }
    return base / application / (std::string(application) + ".conf");
}

Result<Contents> read(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // A missing file, or a link that leads nowhere, holds no settings yet.
        if (errno == ENOENT) return Contents{};
        return ioFailure("reading", file, errno).error();
    }
    if (!S_ISREG(st.st_mode)) return notARegularFile(file, st.st_mode).error();
    if (std::uintmax_t(st.st_size) > MaxSize) return tooLarge(file).error();

    // Non-blocking, so that a FIFO put there since the check cannot hang the program.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return Contents{};
        return ioFailure("reading", file, errno).error();
    }
    Contents contents;
    contents.exists = true;
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return notARegularFile(file, st.st_mode).error();
    } else {
        contents.data.reserve(std::size_t(st.st_size));
    }
    constexpr std::size_t kChunk = 1 << 16;
    while (error == 0) {
        if (contents.data.size() > MaxSize) {
            ::close(fd);
            return tooLarge(file).error();
        }
        const std::size_t used = contents.data.size();
        contents.data.resize(used + kChunk);
        const ssize_t n = ::read(fd, contents.data.data() + used, kChunk);
        contents.data.resize(used + (n > 0 ? std::size_t(n) : 0));
        if (n == 0) break;
        if (n < 0 && errno != EINTR) error = errno;
    }
    ::close(fd);
    if (error != 0) return ioFailure("reading", file, error).error();
    return contents;
}

Status replace(const fs::path& file, std::string_view text) {
    const Result<fs::path> followed = followLinks(file);
    if (!followed) return followed.error();
    const fs::path& target = followed.value();

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return ioFailure("looking at", target, errno);
    if (exists && !S_ISREG(old.st_mode)) return notARegularFile(target, old.st_mode);

    const fs::path folder = folderOf(target);
    if (const int error = makeFolders(folder); error != 0)
        return ioFailure("creating the folder", folder, error);

    std::string temporary = (folder / (temporaryPrefix(target) + "XXXXXX")).string();
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return ioFailure("creating a temporary file in", folder, errno);

    const auto fail = [&](const char* doing, const fs::path& path, int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return ioFailure(doing, path, error);
    };
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail("setting the mode of", temporary, errno);
    if (const int error = writeAll(fd, text); error != 0) return fail("writing", temporary, error);
    if (::fsync(fd) != 0) return fail("flushing", temporary, errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("writing", temporary, errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("replacing", target, errno);

    // The rename itself is durable only once the folder is flushed.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return ioFailure("opening the folder", folder, errno);
    const int synced = ::fsync(folderFd);
    const int syncError = errno;
    ::close(folderFd);
    if (synced != 0 && syncError != EINVAL)
        return ioFailure("flushing the folder", folder, syncError);
    return {};
}

void removeLeftovers(const fs::path& file) {
    const Result<fs::path> followed = followLinks(file);
    if (!followed) return;
    const fs::path folder = folderOf(followed.value());
    const std::string prefix = temporaryPrefix(followed.value());
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Exactly what mkostemp made of the pattern: the prefix and six characters.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

fs::path identity(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    if (ec) absolute = file;
    const Result<fs::path> followed = followLinks(absolute);
    const fs::path name = followed ? followed.value() : absolute.lexically_normal();
    // The folder's real path, so that two ways of reaching one folder agree.
    if (char* real = ::realpath(folderOf(name).c_str(), nullptr)) {
        fs::path resolved = fs::path(real) / name.filename();
        ::free(real);
        return resolved;
    }
    return name;
}

std::string pathText(const std::filesystem::path& file) {
    return file.string();
}

}  // namespace platform::store_file
