#include "platform/shell_open.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view kOpener = "xdg-open";
constexpr const char* kDefaultPath = "/bin:/usr/bin";  // as execvp when PATH is unset

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// "scheme:" at the start: a letter, then letters, digits, '+', '-' or '.'. Two characters
// at least, so a drive letter ("C:") is not taken for a scheme.
bool hasScheme(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2 || !isAsciiLetter(text[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        if (!isAsciiLetter(c) && !digit && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder holding path: "." for a bare name, "/" for a name in the root.
std::string parentFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The failure code for a path that does not exist.
std::int32_t missingPathCode(const std::string& path) {
    return isFolder(parentFolder(path)) ? shell::FileNotFound : shell::PathNotFound;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX sequences decoded; a '%' not followed by two hex digits is kept as it is.
std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The decoded local path of a "file:" URL (file:/p, file:///p, file://localhost/p; query
// and fragment dropped). Nothing when the URL names another host: that is left to the
// opener. An empty or relative result means the URL names no usable local file.
std::optional<std::string> fileUrlPath(std::string_view url) {
    std::string_view rest = url.substr(std::string_view("file:").size());
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equalsNoCase(host, "localhost")) return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    return percentDecoded(rest);
}

std::string currentFolder() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

// What the opener is given, or why nothing is.
struct Request {
    std::string argument;
    std::int32_t failure = 0;
};

Request failed(std::int32_t code) {
    return Request{{}, code};
}

Request prepare(const std::string& target) {
    // A NUL byte cannot travel in an argument; no file name holds one either.
    if (target.empty() || target.find('\0') != std::string::npos) {
        return failed(shell::FileNotFound);
    }
    // Before the scheme test: "www.example.com:8080" would otherwise read as a scheme.
    if (startsWithNoCase(target, "www.")) return Request{"http://" + target};
    if (startsWithNoCase(target, "ftp.")) return Request{"ftp://" + target};

    // URLs begin with a letter, so the opener cannot mistake one for an option.
    if (hasScheme(target)) {
        if (!startsWithNoCase(target, "file:")) return Request{target};
        const std::optional<std::string> path = fileUrlPath(target);
        if (!path) return Request{target};
        if (path->empty() || path->front() != '/' || path->find('\0') != std::string::npos) {
            return failed(shell::FileNotFound);
        }
        if (!exists(*path)) return failed(missingPathCode(*path));
        return Request{target};
    }

    if (!exists(target)) return failed(missingPathCode(target));
    // The opener would read "-name" as an option; the absolute path names the same file.
    if (target.front() == '-') {
        const std::string folder = currentFolder();
        return Request{folder.empty() ? "./" + target : folder + "/" + target};
    }
    return Request{target};
}

// The opener's full path, searched on PATH at each call as execvp searches it (an empty
// entry is the current folder). Resolved here, before forking, so that the child only
// needs execve.
std::optional<std::string> findOpener() {
    const char* env = std::getenv("PATH");
    const std::string_view path = env != nullptr ? env : kDefaultPath;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find(':', start);
        const std::string_view dir = path.substr(start, end - start);
        std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + std::string(kOpener);
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string_view::npos) return std::nullopt;
        start = end + 1;
    }
}

// Keeps fd clear of 0, 1 and 2, which the opener's set-up may replace.
int aboveStandardStreams(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// In the children only async-signal-safe calls are made: the program may have other
// threads, whose locks may be held at the fork.

[[noreturn]] void reportFailureAndExit(int report) {
    const char byte = 1;
    while (::write(report, &byte, 1) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// The grandchild: stdin from /dev/null, no descriptor of the program's beyond stdout and
// stderr, default signal handling, then the opener. The report pipe is close-on-exec, so
// a successful exec closes it; a failed one writes a byte into it.
[[noreturn]] void execOpener(const char* opener, char* const argv[], int report) {
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull < 0) reportFailureAndExit(report);
    if (devNull != STDIN_FILENO) {
        if (::dup2(devNull, STDIN_FILENO) < 0) reportFailureAndExit(report);
        ::close(devNull);
    }
    if (report != 3) {
        if (::dup3(report, 3, O_CLOEXEC) < 0) reportFailureAndExit(report);
        report = 3;
    }
    ::closefrom(4);

    // Ignored signals would stay ignored in the opener; all were blocked for the fork.
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    ::execve(opener, argv, environ);
    reportFailureAndExit(report);
}

// The short-lived middle child: it starts the opener in a session of its own and exits
// at once. The opener is then reparented to init, which reaps it.
[[noreturn]] void startOpener(const char* opener, char* const argv[], int reportRead, int report) {
    ::close(reportRead);
    ::setsid();
    const pid_t pid = ::fork();
    if (pid < 0) reportFailureAndExit(report);
    if (pid == 0) execOpener(opener, argv, report);
    ::_exit(0);
}

}  // namespace

std::int32_t openWithDesktop(const std::string& target) {
    Request request = prepare(target);
    if (request.failure != 0) return request.failure;

    std::optional<std::string> opener = findOpener();
    if (!opener) return shell::NoAssociation;
    std::string name(kOpener);
    char* argv[] = {name.data(), request.argument.data(), nullptr};

    // The children report a failed fork or exec through this pipe. The parent reads until
    // end of file, which comes once the middle child has exited and the opener's exec has
    // closed the last write end: it never waits for the opener itself.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return shell::NoAssociation;
    const int reportRead = aboveStandardStreams(fds[0]);
    const int report = aboveStandardStreams(fds[1]);
    if (reportRead < 0 || report < 0) {
        if (reportRead >= 0) ::close(reportRead);
        if (report >= 0) ::close(report);
        return shell::NoAssociation;
    }

    // No signal handler of the program may run in the children.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = ::fork();
    if (child == 0) startOpener(opener->c_str(), argv, reportRead, report);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    ::close(report);
    if (child < 0) {
        ::close(reportRead);
        return shell::NoAssociation;
    }

    bool failure = false;
    char buffer[16];
    while (true) {
        const ssize_t n = ::read(reportRead, buffer, sizeof buffer);
        if (n > 0) {
            failure = true;
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(reportRead);

    // ECHILD (SIGCHLD ignored, or reaped elsewhere) leaves the pipe's word as the answer.
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failure = true;

    return failure ? shell::NoAssociation : shell::Accepted;
}

}  // namespace platform
