// The claim of a store is a name in Linux's abstract socket namespace, derived from
// the store's identity (store_file::identity: the same by every name of its folder,
// before and after the folder exists), which the holder binds for its whole run and
// listens on. No file decides anything: whatever happens to the files of the store's
// folder (a sync tool replacing them by rename, a file removed, another machine's
// files arriving), the name stays bound, and the kernel lets it go when the holder
// ends, however it ends, so no claim is ever stale. The name does not depend on the
// environment (XDG_RUNTIME_DIR or not, after su, sudo -u, cron, ssh) nor on whether
// the folder can be written. Abstract names belong to a network namespace: another
// machine, or a container with a network of its own, never shares the claim.
//
// The name is also the channel: a later start connects to it and hands the holder
// its request. Both sides check the peer's user; a name held by another user's
// process is refused, never handed anything.
//
// A request is carried out only when its caller will hear the answer. When the
// window's thread comes to a request it asks the caller whether it still waits
// ("ready"); the caller, still within its deadline, commits itself ("go") and then
// waits for the answer however long the request takes (up to a minute), or
// has gone, and the request is dropped. The commitment is the caller's alone, so the
// two sides cannot disagree on it.
//
// The holder reads its socket on a thread of its own: connections are accepted and
// read as their data arrives, each with its own deadline, so that no caller, silent
// or slow, ever holds up the window's thread. Whole requests go to the window's
// thread through one wake-up descriptor; its answers come back the same way, and the
// reader sends them.
#include "platform/startup/single_instance.h"
#include "platform/program_name.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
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
using channel::Request;

// How long a connection may take to send its request, or to say that it still waits.
constexpr auto kConnectionWait = std::chrono::seconds(5);
// Callers beyond this many at once wait in the listen queue.
constexpr std::size_t kMostConnections = 64;

constexpr std::string_view kReady = PLATFORM_COMMAND_NAME " 1 ready\n";
constexpr std::string_view kGo = PLATFORM_COMMAND_NAME " 1 go\n";

// The store's name in the abstract namespace: FNV-1a of its identity.
std::string nameFor(const Path& store) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : store.native()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(kCommandName) + "-store-" + hex;
}

socklen_t addressOf(const std::string& name, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // Abstract names start with a 0 byte and have no end mark.
    if (name.empty() || 1 + name.size() > sizeof address.sun_path) return 0;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

std::optional<ucred> peerOf(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return std::nullopt;
    return peer;
}

// True when the process at the other end of fd is this user's.
bool peerIsMine(int fd) {
    const auto peer = peerOf(fd);
    return peer && peer->uid == ::geteuid();
}

// The folder as a shell word for the user to type.
std::string shellWord(const std::string& text) {
    if (text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                               "/._-+,:@%") == std::string::npos)
        return text;
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// True when gid is the private group of the folder's owner: named as the user, the
// user's own group, with no other member (what a user-private-group system gives
// each user, whose umask 002 makes folders writable by that group).
bool privateGroupOf(uid_t owner, gid_t gid) {
    const passwd* user = ::getpwuid(owner);
    if (user == nullptr || user->pw_gid != gid) return false;
    const std::string name = user->pw_name;
    const group* g = ::getgrgid(gid);
    if (g == nullptr || name != g->gr_name) return false;
    for (char** member = g->gr_mem; *member != nullptr; ++member)
        if (name != *member) return false;
    return true;
}

// Why the store's folder is unsafe to keep the store in, or "": others than its owner
// (whose store it holds) could replace the store there. A folder that does not exist
// (yet) is made private to the user when the store is first saved.
std::string unsafeFolder(const Path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    const bool others = (st.st_mode & S_IWOTH) != 0;
    const bool group = (st.st_mode & S_IWGRP) != 0 && !privateGroupOf(st.st_uid, st.st_gid);
    if (!others && !group) return "";
    return folder.text() + " can be written by other users (chmod 700 " + shellWord(folder.text()) +
           " makes it the owner's alone)";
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

// Sends all of text by the deadline; false when it could not.
bool sendAll(int fd, std::string_view text, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < text.size() && waitFor(fd, POLLOUT, deadline)) {
        const ssize_t n =
            ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) sent += std::size_t(n);
    }
    return sent == text.size();
}

// What became of a request handed to the holder.
struct Asked {
    enum class Result { Unreached, Answered, Unfinished } result = Result::Unreached;
    channel::Reply reply;
};

// Hands the request to the holder connected on fd. Until the holder asks whether this
// caller still waits, the caller gives up at the deadline (and the holder drops the
// request); once it answered "go", it waits for the answer while the request is
// carried out.
Asked ask(int fd, const std::string& request, Clock::time_point deadline) {
    Asked asked;
    if (!sendAll(fd, request, deadline)) return asked;
    std::string reply;
    bool committed = false;
    std::vector<char> buffer(65536);
    while (waitFor(fd, POLLIN, deadline)) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return asked;  // the holder dropped it, or ended: nothing was done
        reply.append(buffer.data(), std::size_t(n));
        if (!committed && reply.size() >= kReady.size() && reply.starts_with(kReady)) {
            reply.erase(0, kReady.size());
            if (Clock::now() >= deadline || !sendAll(fd, kGo, deadline)) return asked;
            committed = true;
            deadline = Clock::now() + SingleInstance::kCarryingOutWait;
        }
        if (!committed && kReady.starts_with(reply)) continue;  // the rest of "ready"
        channel::ReplyReading reading = channel::decodeReply(reply);
        if (reading.state == channel::Reading::State::Bad) return asked;
        if (reading.state == channel::Reading::State::Complete) {
            asked.result = Asked::Result::Answered;
            asked.reply = std::move(reading.reply);
            return asked;
        }
    }
    if (committed) asked.result = Asked::Result::Unfinished;
    return asked;
}

// Connects to the name; -1 when none listens on it (yet).
int connectTo(const std::string& name, Clock::time_point deadline) {
    sockaddr_un address;
    const socklen_t size = addressOf(name, address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || size == 0) return fd < 0 ? -1 : (::close(fd), -1);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    if (!connected && errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    // EAGAIN: the holder's listen queue is full; ECONNREFUSED: bound but not listening
    // yet, or let go meanwhile. The caller tries again.
    if (connected) return fd;
    ::close(fd);
    return -1;
}

// Binds the name and listens on it: the claim. -1 when another process holds the name
// (EADDRINUSE in error), or the socket cannot be made.
int bindName(const std::string& name, int& error) {
    sockaddr_un address;
    const socklen_t size = addressOf(name, address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || size == 0) {
        error = fd < 0 ? errno : ENAMETOOLONG;
        if (fd >= 0) ::close(fd);
        return -1;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd, 16) == 0)
        return fd;
    error = errno;
    ::close(fd);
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

// A whole request on its way to the window's thread: first to be confirmed (is its
// caller still there?), then, confirmed, to be carried out.
struct Waiting {
    std::uint64_t id;
    Request request;
    bool confirmed;
};

// What the window's thread sends back for a request: the question whether its caller
// still waits (no answer yet), or the answer.
struct Outgoing {
    std::uint64_t id;
    std::optional<channel::Reply> answer;
};

struct SingleInstance::Channel {
    int listener = -1;
    int toWindow = -1;  // readable when requests wait for the window's thread
    int toReader = -1;  // readable when answers wait, or the reader is to stop

    std::mutex mutex;
    std::deque<Waiting> requests;
    std::deque<Outgoing> answers;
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
        if (listener >= 0) ::close(listener);
        if (toWindow >= 0) ::close(toWindow);
        if (toReader >= 0) ::close(toReader);
    }

    void receive();
};

namespace {

struct Connection {
    enum class State {
        Receiving,   // reading the request, by the deadline
        Queued,      // with the window's thread
        Confirming,  // asked whether the caller still waits: its "go", by the deadline
    };
    int fd;
    std::uint64_t id;
    Clock::time_point deadline;
    std::string received;
    State state = State::Receiving;
    Request request;
};

void letGo(Connection& c) {
    ::close(c.fd);
    c.fd = -1;
}

// Sends the answer whole, or as much as the caller takes in time (a long one, the
// rows, may not fit the socket's buffer), and lets the caller go.
void replyTo(Connection& c, const channel::Reply& answer) {
    sendAll(c.fd, channel::encode(answer), Clock::now() + kConnectionWait);
    letGo(c);
}

// Takes the callers waiting to be accepted, as many as may be held; the abstract
// socket has no file mode to keep others out: only the user's own.
void acceptWaiting(int listener, std::vector<Connection>& connections, std::uint64_t& nextId) {
    while (connections.size() < kMostConnections) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        if (!peerIsMine(fd)) {
            ::close(fd);
            continue;
        }
        connections.push_back(
            {fd, nextId++, Clock::now() + kConnectionWait, {}, Connection::State::Receiving, {}});
    }
}

// A connection past its deadline, before its request was whole or before its caller
// said that it still waits, is let go: its request is never carried out.
void dropExpired(std::vector<Connection>& connections) {
    const auto now = Clock::now();
    for (Connection& c : connections)
        if (c.fd >= 0 && c.state != Connection::State::Queued && now >= c.deadline) letGo(c);
    std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
}

}  // namespace

void SingleInstance::Channel::receive() {
    std::vector<Connection> connections;
    std::uint64_t nextId = 1;
    std::vector<pollfd> polled;
    const auto toWindowThread = [&](Connection& c, bool confirmed) {
        c.state = Connection::State::Queued;
        std::lock_guard<std::mutex> hold(mutex);
        requests.push_back({c.id, c.request, confirmed});
        signal(toWindow);
    };
    while (true) {
        const auto now = Clock::now();
        auto next = now + std::chrono::hours(1);
        polled.assign({{toReader, POLLIN, 0}, {-1, POLLIN, 0}});
        if (connections.size() < kMostConnections) polled[1].fd = listener;
        for (const Connection& c : connections) {
            const bool waiting = c.state != Connection::State::Queued;
            polled.push_back({waiting ? c.fd : -1, POLLIN, 0});
            if (waiting) next = std::min(next, c.deadline);
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
        if (::poll(polled.data(), polled.size(),
                   static_cast<int>(std::max<long long>(0, wait.count()))) < 0 &&
            errno != EINTR)
            return;

        if (polled[0].revents != 0) {
            drain(toReader);
            std::deque<Outgoing> outgoing;
            {
                std::lock_guard<std::mutex> hold(mutex);
                if (stopping) break;
                outgoing.swap(answers);
            }
            for (const Outgoing& out : outgoing) {
                for (Connection& c : connections) {
                    if (c.id != out.id || c.fd < 0) continue;
                    if (out.answer) {
                        replyTo(c, *out.answer);
                    } else if (sendAll(c.fd, kReady, Clock::now() + kConnectionWait)) {
                        c.state = Connection::State::Confirming;
                        c.deadline = Clock::now() + kConnectionWait;
                    } else {
                        letGo(c);
                    }
                }
            }
        }
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            if (c.fd < 0 || polled[2 + i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {  // gone: its request, if any, is dropped
                letGo(c);
                continue;
            }
            c.received.append(buffer, std::size_t(n));
            if (c.state == Connection::State::Confirming) {
                if (c.received == kGo) {
                    toWindowThread(c, true);
                } else if (!kGo.starts_with(c.received)) {
                    letGo(c);
                }
                continue;
            }
            channel::Reading reading = channel::decode(c.received);
            if (reading.state == channel::Reading::State::Bad) {
                replyTo(c, channel::Reply{});
            } else if (reading.state == channel::Reading::State::Complete) {
                c.received.clear();
                c.request = std::move(reading.request);
                toWindowThread(c, false);
            }
        }
        if (polled[1].revents != 0) acceptWaiting(listener, connections, nextId);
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
    const auto refuse = [&](std::string why) {
        self->outcome_ = Outcome::Refused;
        self->refusal_ = std::move(why);
        return std::move(self);
    };
    if (const std::string why = unsafeFolder(store.parent()); !why.empty()) return refuse(why);

    const std::string name = nameFor(store);
    const std::string asking = channel::encode(request);
    const Clock::time_point deadline = Clock::now() + wait;
    auto held = std::make_unique<Channel>();
    while (true) {
        int error = 0;
        held->listener = bindName(name, error);
        if (held->listener >= 0) break;
        if (error != EADDRINUSE)
            return refuse("its claim cannot be made (" + std::string(std::strerror(error)) + ")");
        // Held: the holder may still be starting and not listen yet, or be ending.
        if (const int fd = connectTo(name, deadline); fd >= 0) {
            const auto peer = peerOf(fd);
            if (!peer || peer->uid != ::geteuid()) {
                ::close(fd);
                return refuse("a process of another user (" +
                              (peer ? "user id " + std::to_string(peer->uid) + ", process " +
                                          std::to_string(peer->pid)
                                    : std::string("unknown")) +
                              ") holds its claim");
            }
            self->holderProcess_ = peer->pid;
            const Asked asked = ask(fd, asking, deadline);
            ::close(fd);
            if (asked.result == Asked::Result::Answered) {
                self->outcome_ = Outcome::Answered;
                self->reply_ = asked.reply;
                return self;
            }
            self->outcome_ =
                asked.result == Asked::Result::Unfinished ? Outcome::Unfinished : Outcome::NoAnswer;
            return self;
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            self->outcome_ = Outcome::NoAnswer;
            return self;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(50)));
    }

    held->toWindow = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    held->toReader = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without them the store is still held; later starts then find no answer.
    if (held->toWindow >= 0 && held->toReader >= 0)
        held->reader = std::thread([channel = held.get()] { channel->receive(); });
    self->holderProcess_ = ::getpid();
    self->channel_ = std::move(held);
    return self;
}

int SingleInstance::requestsWaiting() const {
    return channel_ && channel_->reader.joinable() ? channel_->toWindow : -1;
}

// A request is carried out only when its caller will hear the answer: first its caller
// is asked whether it still waits (the reader sends "ready"), and only once it said
// "go", from which on it waits for the answer, is the request carried out here.
void SingleInstance::answerRequests(const Handler& handle) {
    if (requestsWaiting() < 0) return;
    drain(channel_->toWindow);
    std::deque<Waiting> waiting;
    {
        std::lock_guard<std::mutex> hold(channel_->mutex);
        waiting.swap(channel_->requests);
    }
    if (waiting.empty()) return;
    std::vector<Outgoing> outgoing;
    for (const Waiting& w : waiting)
        outgoing.push_back({w.id, w.confirmed ? std::optional(handle(w.request)) : std::nullopt});
    {
        std::lock_guard<std::mutex> hold(channel_->mutex);
        for (auto& one : outgoing) channel_->answers.push_back(std::move(one));
    }
    signal(channel_->toReader);
}

}  // namespace platform
