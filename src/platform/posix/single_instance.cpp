// The store is held with a lock on a file in the user's runtime folder; the
// kernel lets the lock go when the holder ends, however it ends, so no lock is
// ever stale. Beside it, the holder listens on a local socket where later
// starts ask it to come forward.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kRequest = "come forward\n";
constexpr std::string_view kAnswer = "coming\n";

// A folder only this user can use: $XDG_RUNTIME_DIR, or one of ours under /tmp.
fs::path runtimeFolder() {
    const uid_t me = ::geteuid();
    const auto ours = [me](const fs::path& folder) {
        struct stat st {};
        return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == me &&
               (st.st_mode & 077) == 0;
    };
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/') {
        if (ours(xdg)) return xdg;
    }
    const fs::path folder = "/tmp/brevant-" + std::to_string(me);
    ::mkdir(folder.c_str(), 0700);
    return ours(folder) ? folder : fs::path();
}

// A short name for the store, the same in every run: FNV-1a of its identity.
std::string nameFor(const fs::path& store) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : store.string()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("brevant-") + hex;
}

bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

long readPid(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}

void writePid(int fd) {
    const std::string text = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.data(), text.size(), 0);
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left.count()));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

// Asks the holder to come forward; true once it has answered.
bool ask(const std::string& socketPath, Clock::time_point deadline) {
    sockaddr_un address;
    if (!addressOf(socketPath, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool answered = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(kRequest.size())) {
        std::string reply;
        char buffer[32];
        while (reply.size() < kAnswer.size() && waitFor(fd, POLLIN, deadline)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, std::size_t(n));
        }
        answered = reply.starts_with(kAnswer);
    }
    ::close(fd);
    return answered;
}

int listenAt(const std::string& socketPath) {
    sockaddr_un address;
    if (!addressOf(socketPath, address)) return -1;
    // What is there was left by a holder that has ended: the lock is ours now.
    ::unlink(socketPath.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const fs::path& store,
                                                      std::chrono::milliseconds wait) {
    std::unique_ptr<SingleInstance> self(new SingleInstance);
    const fs::path folder = runtimeFolder();
    // Without a private folder there is nothing to share with other starts: run alone.
    if (folder.empty()) return self;
    const std::string name = nameFor(store);
    const std::string lockPath = (folder / (name + ".lock")).string();
    self->socketPath_ = (folder / (name + ".socket")).string();
    self->lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (self->lockFd_ < 0) return self;

    const Clock::time_point deadline = Clock::now() + wait;
    while (true) {
        if (::flock(self->lockFd_, LOCK_EX | LOCK_NB) == 0) {
            writePid(self->lockFd_);
            self->listenFd_ = listenAt(self->socketPath_);
            return self;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return self;
        self->holderPid_ = readPid(self->lockFd_);
        // The holder may still be starting and not listen yet: ask again until the deadline.
        if (ask(self->socketPath_, deadline)) {
            self->outcome_ = Outcome::BroughtForward;
            break;
        }
        if (Clock::now() >= deadline) {
            self->outcome_ = Outcome::NoAnswer;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(self->lockFd_);
    self->lockFd_ = -1;
    self->socketPath_.clear();
    return self;
}

SingleInstance::~SingleInstance() {
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

int SingleInstance::takeRequests() {
    int asked = 0;
    while (listenFd_ >= 0) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;  // none left (EAGAIN), or nothing to accept
        }
        // The request is sent right after connecting; a caller that sends nothing is let go.
        std::string request;
        char buffer[64];
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(200);
        while (request.size() < kRequest.size() && waitFor(fd, POLLIN, deadline)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, std::size_t(n));
        }
        if (request.starts_with(kRequest)) {
            ++asked;
            (void)!::send(fd, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
        }
        ::close(fd);
    }
    return asked;
}

}  // namespace platform
