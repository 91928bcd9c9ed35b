// The store is held with a lock on a file in the store's own folder, which the
// start makes first: every start that could write the store meets this one lock,
// whatever its environment (XDG_RUNTIME_DIR or not, after su, sudo -u, cron, ssh)
// and whatever name it reaches the folder by, since the lock is on a file of the
// real folder. Nobody but the folder's owner (whose store it holds) may write to
// the folder, or someone else could swap the lock; else Brevant refuses to start.
// Only where this user cannot write the folder at all (and so cannot save the store
// there), the lock goes to the runtime folder ($XDG_RUNTIME_DIR, else
// /tmp/brevant-UID), named after the folder's device and inode. The kernel lets
// the lock go when the holder ends, however it ends, so no lock is ever stale.
//
// The holder listens on a local socket under a random name (Linux's abstract
// namespace, the peer's user checked on both sides) and writes its process id and
// that name into the lock file, where later starts find it: no environment is
// needed to find the holder, and nobody can take the name before it.
//
// The holder reads its socket on a thread of its own: connections are accepted
// and read as their data arrives, each with its own deadline, so that no caller,
// silent or slow, ever holds up the window's thread. Whole requests go to the
// window's thread through one wake-up descriptor; its answers come back the same
// way, and the reader sends them.
#include "platform/startup/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/random.h>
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

using file_system::Path;
using Clock = std::chrono::steady_clock;
using channel::Answer;
using channel::Request;

// How long a connection may take to send its request.
constexpr auto kConnectionWait = std::chrono::seconds(5);
// Callers beyond this many at once wait in the listen queue.
constexpr std::size_t kMostConnections = 64;

// Where the lock is, or why no place is safe for it.
struct Place {
    Path lock;
    uid_t owner = ::geteuid();  // whose the lock file is to be
    std::string refusal;
};

// Why folder cannot hold this user's lock, or "" when it can: a real folder of this
// user that nobody else may enter (runtime folders), or a folder that nobody but its
// owner, whose store it holds, may write to (the store's folder: anyOwner).
std::string unsafe(const Path& folder, bool followLinks, mode_t forbidden, bool anyOwner = false) {
    struct stat st {};
    const int got = followLinks ? ::stat(folder.c_str(), &st) : ::lstat(folder.c_str(), &st);
    if (got != 0) return folder.text() + " cannot be used (" + std::strerror(errno) + ")";
    if (S_ISLNK(st.st_mode)) return folder.text() + " is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return folder.text() + " is not a folder";
    if (!anyOwner && st.st_uid != ::geteuid()) return folder.text() + " belongs to another user";
    if ((st.st_mode & forbidden) != 0) return folder.text() + " is open to other users";
    return "";
}

// A short name for the store, the same in every run: FNV-1a of its folder's device
// and inode and its file name (of its identity, when the folder cannot be seen).
std::string nameFor(const Path& store) {
    std::string key = store.native();
    struct stat st {};
    if (::stat(store.parent().c_str(), &st) == 0)
        key = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" +
              store.fileName().native();
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("brevant-") + hex;
}

// The runtime folder, for a store in a folder this user cannot write.
Place inRuntimeFolder(const Path& store, std::string why) {
    Place place;
    const std::string name = nameFor(store) + ".lock";
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/') {
        const std::string xdgWhy = unsafe(xdg, false, 077);
        if (xdgWhy.empty()) {
            place.lock = Path(xdg) / name;
            return place;
        }
        why += ", " + xdgWhy;
    } else {
        why += ", XDG_RUNTIME_DIR is not set";
    }
    const Path tmp = "/tmp/brevant-" + std::to_string(::geteuid());
    ::mkdir(tmp.c_str(), 0700);
    const std::string tmpWhy = unsafe(tmp, false, 077);
    if (tmpWhy.empty()) {
        place.lock = tmp / name;
        return place;
    }
    place.refusal = "no folder is safe for its lock (" + why + ", and " + tmpWhy + ")";
    return place;
}

Place placeFor(const Path& store) {
    const Path folder = store.parent();
    // A folder this user may write to: the store can be saved there, so the lock is there.
    // (Root may write to another user's folder: the lock there is then that user's.)
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0) {
        Place place;
        struct stat st {};
        if (const std::string why = unsafe(folder, true, 022, true); !why.empty())
            place.refusal = "no folder is safe for its lock (" + why + ")";
        else if (::stat(folder.c_str(), &st) == 0)
            place.owner = st.st_uid;
        place.lock = folder / Path("." + store.fileName().native() + ".lock");
        return place;
    }
    return inRuntimeFolder(store,
                           folder.text() + " cannot be written to (" + std::strerror(errno) + ")");
}

// Where the holder listens: a name in Linux's abstract namespace ("@" and the name),
// elsewhere a socket file beside the lock.
struct Address {
    std::string name;
    bool abstract = false;
};

// A name nobody can foresee, so that nobody takes it first.
std::string randomName() {
    unsigned char bytes[16] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != sizeof bytes) {
        const auto now = Clock::now().time_since_epoch().count();
        std::memcpy(bytes, &now, sizeof now);
        const long pid = ::getpid();
        std::memcpy(bytes + 8, &pid, std::min(sizeof pid, std::size_t(8)));
    }
    std::string name = "brevant-";
    char hex[3];
    for (const unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        name += hex;
    }
    return name;
}

socklen_t addressOf(const Address& at, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = at.abstract ? 1 : 0;  // abstract names start with a 0 byte
    if (at.name.empty() || offset + at.name.size() >= sizeof address.sun_path) return 0;
    std::memcpy(address.sun_path + offset, at.name.data(), at.name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + at.name.size() +
                                  (at.abstract ? 0 : 1));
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

// What the holder writes into its lock file: "PID ADDRESS\n", ADDRESS being "@" and
// an abstract name, or a socket file's path.
struct Record {
    long process = 0;
    std::optional<Address> address;  // none while the holder is still starting
};

Record readRecord(int fd) {
    char text[512] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    Record record;
    if (n <= 0) return record;
    char* rest = nullptr;
    record.process = std::strtol(text, &rest, 10);
    const std::string_view line(text, std::size_t(n));
    const std::size_t space = line.find(' '), end = line.find('\n');
    if (space == std::string_view::npos || end == std::string_view::npos || end < space + 2)
        return record;
    std::string_view name = line.substr(space + 1, end - space - 1);
    Address address;
    address.abstract = name.front() == '@';
    if (address.abstract) name.remove_prefix(1);
    address.name = std::string(name);
    record.address = address;
    return record;
}

void writeRecord(int fd, const std::optional<Address>& address) {
    std::string text = std::to_string(::getpid());
    if (address) text += " " + std::string(address->abstract ? "@" : "") + address->name;
    text += "\n";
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
//
// The caller keeps its end open while it waits and closes it when it gives up: the
// holder carries out only requests whose caller is still there (callerGone).
std::optional<channel::Reply> ask(const Address& at, const std::string& request,
                                  Clock::time_point deadline) {
    sockaddr_un address;
    const socklen_t size = addressOf(at, address);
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
    if (connected && (!at.abstract || peerIsMine(fd))) {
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

// Listens under a name of its own: in the abstract namespace on Linux (a new random
// name should one be taken), elsewhere a socket file beside the lock.
int listenAt([[maybe_unused]] const Path& lock, Address& at) {
    for (int tries = 0; tries < 8; ++tries) {
#ifdef __linux__
        at = {randomName(), true};
#else
        at = {(lock.parent() / Path("." + randomName() + ".socket")).native(), false};
#endif
        sockaddr_un address;
        const socklen_t size = addressOf(at, address);
        if (size == 0) return -1;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd, 16) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if (error != EADDRINUSE) return -1;
    }
    return -1;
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

// A whole request on its way to the window's thread, with its own descriptor of the
// caller's connection, so that the window's thread can see whether the caller is there.
struct Waiting {
    std::uint64_t id;
    Request request;
    int caller;
};

struct SingleInstance::Channel {
    Path lock;
    Address address;
    int lockFd = -1;
    int listener = -1;
    int toWindow = -1;  // readable when requests wait for the window's thread
    int toReader = -1;  // readable when answers wait, or the reader is to stop

    std::mutex mutex;
    std::deque<Waiting> requests;
    std::deque<std::pair<std::uint64_t, std::optional<channel::Reply>>> answers;  // none: dropped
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
        for (const Waiting& w : requests) ::close(w.caller);
        if (listener >= 0) {
            ::close(listener);
            if (!address.abstract) ::unlink(address.name.c_str());
        }
        if (toWindow >= 0) ::close(toWindow);
        if (toReader >= 0) ::close(toReader);
        if (lockFd >= 0) ::close(lockFd);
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

// Sends the answer whole, or as much as the caller takes in time (a long one, the
// rows, may not fit the socket's buffer), and lets the caller go; with none (a request
// dropped), only lets it go.
void replyTo(Connection& c, const std::optional<channel::Reply>& answer) {
    if (answer) {
        const std::string text = channel::encode(*answer);
        const Clock::time_point deadline = Clock::now() + kConnectionWait;
        std::size_t sent = 0;
        while (sent < text.size() && waitFor(c.fd, POLLOUT, deadline)) {
            const ssize_t n =
                ::send(c.fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR) break;
            if (n > 0) sent += std::size_t(n);
        }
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

// A connection past its deadline before its request was whole is let go. One handed
// over to the window's thread is not: that thread answers it, or drops it when its
// caller has gone, so a request is never carried out for a caller told nothing.
void dropExpired(std::vector<Connection>& connections) {
    const auto now = Clock::now();
    for (Connection& c : connections) {
        if (c.fd >= 0 && !c.handedOver && now >= c.deadline) {
            ::close(c.fd);
            c.fd = -1;
        }
    }
    std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
}

// True when the caller at the other end of fd has closed its end: it gave up waiting
// (its deadline passed while this run was stopped or busy) or ended.
bool callerGone(int fd) {
    short events = POLLIN;
#ifdef POLLRDHUP
    events |= POLLRDHUP;
#endif
    pollfd p{fd, events, 0};
    if (::poll(&p, 1, 0) < 0) return true;
    if ((p.revents & ~POLLIN) != 0) return true;  // hung up, or an error
    if ((p.revents & POLLIN) == 0) return false;  // nothing more: it still waits
    char byte;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;  // the end of its stream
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
            if (!c.handedOver) next = std::min(next, c.deadline);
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
                    if (c.id == id && c.fd >= 0) replyTo(c, answer);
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
                replyTo(c, channel::Reply{Answer::Error, {}});
            } else if (reading.state == channel::Reading::State::Complete) {
                const int caller = ::fcntl(c.fd, F_DUPFD_CLOEXEC, 0);
                if (caller < 0) {
                    replyTo(c, channel::Reply{Answer::Error, {}});
                    continue;
                }
                c.handedOver = true;
                c.received.clear();
                std::lock_guard<std::mutex> hold(mutex);
                requests.push_back({c.id, reading.request, caller});
                signal(toWindow);
            }
        }
        if (polled[1].revents != 0) acceptWaiting(listener, address.abstract, connections, nextId);
        dropExpired(connections);
    }
    for (Connection& c : connections)
        if (c.fd >= 0) ::close(c.fd);
}

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

std::unique_ptr<SingleInstance> SingleInstance::claim(const Path& store, const Request& request,
                                                      std::chrono::milliseconds wait) {
    std::unique_ptr<SingleInstance> self(new SingleInstance);
    auto held = std::make_unique<Channel>();
    const auto refuse = [&](std::string why) {
        self->outcome_ = Outcome::Refused;
        self->refusal_ = std::move(why);
        return std::move(self);
    };
    const Place place = placeFor(store);
    if (!place.refusal.empty()) return refuse(place.refusal);
    held->lock = place.lock;
    held->lockFd = ::open(place.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (held->lockFd < 0)
        return refuse("its lock " + place.lock.text() + " cannot be opened (" +
                      std::strerror(errno) + ")");
    struct stat st {};
    if (::fstat(held->lockFd, &st) == 0 && st.st_uid != place.owner && st.st_uid == ::geteuid())
        (void)!::fchown(held->lockFd, place.owner, st.st_gid);  // made by root for its owner
    if (::fstat(held->lockFd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_uid != ::geteuid() && st.st_uid != place.owner))
        return refuse("its lock " + place.lock.text() + " is not a file of this user's");

    const std::string asking = channel::encode(request);
    const Clock::time_point deadline = Clock::now() + wait;
    while (true) {
        if (::flock(held->lockFd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return refuse("its lock " + place.lock.text() + " cannot be taken (" +
                          std::strerror(errno) + ")");
        // The holder may still be starting and not listen yet: ask again until the deadline.
        const Record record = readRecord(held->lockFd);
        if (record.process > 0) self->holderProcess_ = record.process;
        if (record.address) {
            if (const auto answer = ask(*record.address, asking, deadline)) {
                self->outcome_ = Outcome::Answered;
                self->reply_ = std::move(*answer);
                return self;
            }
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            self->outcome_ = Outcome::NoAnswer;
            return self;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(50)));
    }

    held->listener = listenAt(held->lock, held->address);
    held->toWindow = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    held->toReader = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without a socket the store is still held; later starts then find no answer.
    const bool listening = held->listener >= 0 && held->toWindow >= 0 && held->toReader >= 0;
    writeRecord(held->lockFd, listening ? std::optional<Address>(held->address) : std::nullopt);
    if (listening) held->reader = std::thread([channel = held.get()] { channel->receive(); });
    self->channel_ = std::move(held);
    return self;
}

int SingleInstance::requestsWaiting() const {
    return channel_ && channel_->reader.joinable() ? channel_->toWindow : -1;
}

// A request is carried out only while its caller still waits for the answer. The
// caller closes its connection when its deadline passes, and the check is made on
// this thread right before the request is carried out, however long the request
// waited (this run stopped, swapped out or busy): a request that the caller was
// told had no answer is dropped, not carried out later. The only window left is a
// caller whose deadline passes while its request is being carried out (the
// handler's few milliseconds), which no answer could close.
void SingleInstance::answerRequests(const Handler& handle) {
    if (requestsWaiting() < 0) return;
    drain(channel_->toWindow);
    std::deque<Waiting> waiting;
    {
        std::lock_guard<std::mutex> hold(channel_->mutex);
        waiting.swap(channel_->requests);
    }
    if (waiting.empty()) return;
    std::vector<std::pair<std::uint64_t, std::optional<channel::Reply>>> answered;
    for (const Waiting& w : waiting) {
        std::optional<channel::Reply> answer;
        if (!callerGone(w.caller)) answer = handle(w.request);
        ::close(w.caller);
        answered.emplace_back(w.id, std::move(answer));
    }
    {
        std::lock_guard<std::mutex> hold(channel_->mutex);
        for (auto& one : answered) channel_->answers.push_back(std::move(one));
    }
    signal(channel_->toReader);
}

}  // namespace platform
