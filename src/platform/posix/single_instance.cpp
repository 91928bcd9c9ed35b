// The store is held with a lock on a file in a folder only this user can write:
// the runtime folder ($XDG_RUNTIME_DIR, else /tmp/brevant-UID), or, when that
// cannot be used safely, the store's own folder. The kernel lets the lock go when
// the holder ends, however it ends, so no lock is ever stale. Beside it the holder
// listens on a local socket (in the runtime folder, or in Linux's abstract
// namespace with the peer's user checked) where later starts hand their requests.
//
// The holder reads its socket on a thread of its own: connections are accepted
// and read as their data arrives, each with its own deadline, so that no caller,
// silent or slow, ever holds up the window's thread. Whole requests go to the
// window's thread through one wake-up descriptor; its answers come back the same
// way, and the reader sends them.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using channel::Answer;
using channel::Request;

// How long a connection may take to send its request and get its answer.
constexpr auto kConnectionWait = std::chrono::seconds(5);
// Callers beyond this many at once wait in the listen queue.
constexpr std::size_t kMostConnections = 64;

// Where the lock and the socket are.
struct Place {
    fs::path lock;
    std::string socket;     // a path, or a name in the abstract namespace
    bool abstract = false;  // Linux only: anyone may bind there, so peers are checked
    std::string refusal;    // why no place is safe, when none is
};

// Why folder cannot hold this user's lock, or "" when it can: a real folder of this
// user that nobody else may enter (runtime folders) or write to (the store's folder).
std::string unsafe(const fs::path& folder, bool followLinks, mode_t forbidden) {
    struct stat st {};
    const int got = followLinks ? ::stat(folder.c_str(), &st) : ::lstat(folder.c_str(), &st);
    if (got != 0) return folder.string() + " cannot be used (" + std::strerror(errno) + ")";
    if (S_ISLNK(st.st_mode)) return folder.string() + " is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    if (st.st_uid != ::geteuid()) return folder.string() + " belongs to another user";
    if ((st.st_mode & forbidden) != 0) return folder.string() + " is open to other users";
    return "";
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

bool fitsSocket(const std::string& path) {
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}

Place placeFor(const fs::path& store) {
    Place place;
    const std::string name = nameFor(store);
    const auto inRuntimeFolder = [&](const fs::path& folder) {
        place.lock = folder / (name + ".lock");
        place.socket = (folder / (name + ".socket")).string();
        return place;
    };
    std::string why;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/') {
        why = unsafe(xdg, false, 077);
        if (why.empty() && fitsSocket((fs::path(xdg) / (name + ".socket")).string()))
            return inRuntimeFolder(xdg);
        if (why.empty()) why = "XDG_RUNTIME_DIR is too long a path for a socket";
    } else {
        why = "XDG_RUNTIME_DIR is not set";
    }
    const fs::path tmp = "/tmp/brevant-" + std::to_string(::geteuid());
    ::mkdir(tmp.c_str(), 0700);
    const std::string tmpWhy = unsafe(tmp, false, 077);
    if (tmpWhy.empty()) return inRuntimeFolder(tmp);
    why += ", " + tmpWhy;

#ifdef __linux__
    // The store's folder is the user's own: the lock goes there, the socket's name into
    // the abstract namespace (no file, no length limit of a folder's path).
    const fs::path folder = store.parent_path();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const std::string folderWhy = unsafe(folder, true, 022);
    if (folderWhy.empty()) {
        place.lock = folder / ("." + name + ".lock");
        place.socket = name + "-" + std::to_string(::geteuid());
        place.abstract = true;
        return place;
    }
    why += ", and " + folderWhy;
#endif
    place.refusal = "no folder is safe for its lock (" + why + ")";
    return place;
}

socklen_t addressOf(const Place& place, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = place.abstract ? 1 : 0;  // abstract names start with a 0 byte
    if (place.socket.empty() || offset + place.socket.size() >= sizeof address.sun_path) return 0;
    std::memcpy(address.sun_path + offset, place.socket.data(), place.socket.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + place.socket.size() +
                                  (place.abstract ? 0 : 1));
}

// True when the process at the other end of fd is this user's.
bool peerIsMine(int fd) {
#ifdef SO_PEERCRED
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
#else
    (void)fd;
    return false;
#endif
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

// Hands the request to the holder: connecting, sending and waiting for the answer all
// end by the deadline. None when the holder could not be reached or did not answer.
std::optional<channel::Reply> ask(const Place& place, const std::string& request,
                                  Clock::time_point deadline) {
    sockaddr_un address;
    const socklen_t size = addressOf(place, address);
    if (size == 0) return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return std::nullopt;
    std::optional<channel::Reply> answer;
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    if (!connected && errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    // EAGAIN: the holder's listen queue is full; the caller tries again.
    if (connected && (!place.abstract || peerIsMine(fd))) {
        std::size_t sent = 0;
        while (sent < request.size() && waitFor(fd, POLLOUT, deadline)) {
            const ssize_t n =
                ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR) break;
            if (n > 0) sent += std::size_t(n);
        }
        std::string reply;
        std::vector<char> buffer(65536);
        while (sent == request.size() && !answer && waitFor(fd, POLLIN, deadline)) {
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) break;
            reply.append(buffer.data(), std::size_t(n));
            channel::ReplyReading reading = channel::decodeReply(reply);
            if (reading.state == channel::Reading::State::Bad) break;
            if (reading.state == channel::Reading::State::Complete)
                answer = std::move(reading.reply);
        }
    }
    ::close(fd);
    return answer;
}

int listenAt(const Place& place) {
    sockaddr_un address;
    const socklen_t size = addressOf(place, address);
    if (size == 0) return -1;
    // A socket file left there was left by a holder that has ended: the lock is ours now.
    if (!place.abstract) ::unlink(place.socket.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void signal(int eventFd) {
    const std::uint64_t one = 1;
    (void)!::write(eventFd, &one, sizeof one);
}

void drain(int eventFd) {
    std::uint64_t count = 0;
    (void)!::read(eventFd, &count, sizeof count);
}

}  // namespace

struct SingleInstance::Channel {
    Place place;
    int lock = -1;
    int listener = -1;
    int toWindow = -1;  // readable when requests wait for the window's thread
    int toReader = -1;  // readable when answers wait, or the reader is to stop

    std::mutex mutex;
    std::deque<std::pair<std::uint64_t, Request>> requests;
    std::deque<std::pair<std::uint64_t, channel::Reply>> answers;
    bool stopping = false;
    std::thread reader;

    ~Channel() {
        if (reader.joinable()) {
            {
                std::lock_guard<std::mutex> hold(mutex);
                stopping = true;
            }
            signal(toReader);
            reader.join();
        }
        if (listener >= 0) {
            ::close(listener);
            if (!place.abstract) ::unlink(place.socket.c_str());
        }
        if (toWindow >= 0) ::close(toWindow);
        if (toReader >= 0) ::close(toReader);
        if (lock >= 0) ::close(lock);
    }

    void receive();
};

namespace {

struct Connection {
    int fd;
    std::uint64_t id;
    Clock::time_point deadline;
    std::string received;
    bool handedOver = false;
};

// Sends the answer whole, or as much as the caller takes before its deadline (a long
// one, the rows, may not fit the socket's buffer), and lets the caller go.
void sendReply(Connection& c, const channel::Reply& answer) {
    const std::string text = channel::encode(answer);
    std::size_t sent = 0;
    while (sent < text.size() && waitFor(c.fd, POLLOUT, c.deadline)) {
        const ssize_t n =
            ::send(c.fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        if (n > 0) sent += std::size_t(n);
    }
    ::close(c.fd);
    c.fd = -1;
}

// Takes the callers waiting to be accepted, as many as may be held; on the abstract
// socket, which has no file mode to keep others out, only the user's own.
void acceptWaiting(int listener, bool abstract, std::vector<Connection>& connections,
                   std::uint64_t& nextId) {
    while (connections.size() < kMostConnections) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        if (abstract && !peerIsMine(fd)) {
            ::close(fd);
            continue;
        }
        connections.push_back({fd, nextId++, Clock::now() + kConnectionWait, {}});
    }
}

// A connection past its deadline is let go, answered or not.
void dropExpired(std::vector<Connection>& connections) {
    const auto now = Clock::now();
    for (Connection& c : connections) {
        if (c.fd >= 0 && now >= c.deadline) {
            ::close(c.fd);
            c.fd = -1;
        }
    }
    std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
}

}  // namespace

void SingleInstance::Channel::receive() {
    std::vector<Connection> connections;
    std::uint64_t nextId = 1;
    std::vector<pollfd> polled;
    while (true) {
        const auto now = Clock::now();
        auto next = now + std::chrono::hours(1);
        polled.assign({{toReader, POLLIN, 0}, {-1, POLLIN, 0}});
        if (connections.size() < kMostConnections) polled[1].fd = listener;
        for (const Connection& c : connections) {
            polled.push_back({c.handedOver ? -1 : c.fd, POLLIN, 0});
            next = std::min(next, c.deadline);
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
        if (::poll(polled.data(), polled.size(),
                   static_cast<int>(std::max<long long>(0, wait.count()))) < 0 &&
            errno != EINTR)
            return;

        if (polled[0].revents != 0) {
            drain(toReader);
            std::lock_guard<std::mutex> hold(mutex);
            if (stopping) break;
            for (const auto& [id, answer] : answers) {
                for (Connection& c : connections)
                    if (c.id == id && c.fd >= 0) sendReply(c, answer);
            }
            answers.clear();
        }
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            if (c.fd < 0 || polled[2 + i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {  // gone before a whole request
                ::close(c.fd);
                c.fd = -1;
                continue;
            }
            c.received.append(buffer, std::size_t(n));
            const channel::Reading reading = channel::decode(c.received);
            if (reading.state == channel::Reading::State::Bad) {
                sendReply(c, channel::Reply{Answer::Error, {}});
            } else if (reading.state == channel::Reading::State::Complete) {
                c.handedOver = true;
                c.received.clear();
                std::lock_guard<std::mutex> hold(mutex);
                requests.emplace_back(c.id, reading.request);
                signal(toWindow);
            }
        }
        if (polled[1].revents != 0) acceptWaiting(listener, place.abstract, connections, nextId);
        dropExpired(connections);
    }
    for (Connection& c : connections)
        if (c.fd >= 0) ::close(c.fd);
}

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

std::unique_ptr<SingleInstance> SingleInstance::claim(const fs::path& store, const Request& request,
                                                      std::chrono::milliseconds wait) {
    std::unique_ptr<SingleInstance> self(new SingleInstance);
    auto held = std::make_unique<Channel>();
    held->place = placeFor(store);
    const auto refuse = [&](std::string why) {
        self->outcome_ = Outcome::Refused;
        self->refusal_ = std::move(why);
        return std::move(self);
    };
    if (!held->place.refusal.empty()) return refuse(held->place.refusal);
    held->lock = ::open(held->place.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (held->lock < 0)
        return refuse("its lock " + held->place.lock.string() + " cannot be opened (" +
                      std::strerror(errno) + ")");

    const std::string asking = channel::encode(request);
    const Clock::time_point deadline = Clock::now() + wait;
    while (true) {
        if (::flock(held->lock, LOCK_EX | LOCK_NB) == 0) break;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return refuse("its lock " + held->place.lock.string() + " cannot be taken (" +
                          std::strerror(errno) + ")");
        self->holderProcess_ = readPid(held->lock);
        // The holder may still be starting and not listen yet: ask again until the deadline.
        if (const auto answer = ask(held->place, asking, deadline)) {
            self->outcome_ = Outcome::Answered;
            self->reply_ = std::move(*answer);
            return self;
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            self->outcome_ = Outcome::NoAnswer;
            return self;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(50)));
    }

    writePid(held->lock);
    held->listener = listenAt(held->place);
    held->toWindow = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    held->toReader = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without a socket the store is still held; later starts then find no answer.
    if (held->listener >= 0 && held->toWindow >= 0 && held->toReader >= 0)
        held->reader = std::thread([channel = held.get()] { channel->receive(); });
    self->channel_ = std::move(held);
    return self;
}

int SingleInstance::requestsWaiting() const {
    return channel_ && channel_->reader.joinable() ? channel_->toWindow : -1;
}

void SingleInstance::answerRequests(const Handler& handle) {
    if (requestsWaiting() < 0) return;
    drain(channel_->toWindow);
    std::deque<std::pair<std::uint64_t, Request>> waiting;
    {
        std::lock_guard<std::mutex> hold(channel_->mutex);
        waiting.swap(channel_->requests);
    }
    if (waiting.empty()) return;
    std::vector<std::pair<std::uint64_t, channel::Reply>> answered;
    for (const auto& [id, request] : waiting) answered.emplace_back(id, handle(request));
    {
        std::lock_guard<std::mutex> hold(channel_->mutex);
        for (auto& one : answered) channel_->answers.push_back(std::move(one));
    }
    signal(channel_->toReader);
}

}  // namespace platform
