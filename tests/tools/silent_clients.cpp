// silent_clients SOCKET COUNT: keeps COUNT connections to a local socket open
// without sending a byte, connecting again whenever one is dropped, until it is
// ended. Prints "connected COUNT" once all are open. A test's stand-in for
// callers that connect and then hang. SOCKET is a path, or "@" and a name in
// Linux's abstract namespace.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int connectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    socklen_t size = sizeof address;
    if (path.starts_with('@')) {  // abstract: a 0 byte, then the name, without an end
        address.sun_path[0] = '\0';
        size = socklen_t(offsetof(sockaddr_un, sun_path) + path.size());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: silent_clients SOCKET COUNT\n");
        return 2;
    }
    const std::string path = argv[1];
    std::vector<pollfd> open(std::size_t(std::atoi(argv[2])));
    for (pollfd& p : open) {
        p.fd = connectTo(path);
        if (p.fd < 0) {
            std::perror("connect");
            return 1;
        }
        p.events = POLLIN;
    }
    std::printf("connected %zu\n", open.size());
    std::fflush(stdout);
    while (::poll(open.data(), open.size(), -1) >= 0) {
        for (pollfd& p : open) {
            if (p.revents == 0) continue;
            ::close(p.fd);
            while ((p.fd = connectTo(path)) < 0) ::usleep(20000);
            p.revents = 0;
        }
    }
    return 0;
}
