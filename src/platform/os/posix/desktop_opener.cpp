#include "platform/os/posix/desktop_opener.h"

#include "platform/launch/launch_rule.h"
#include "platform/text.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view kOpener = "xdg-open";
constexpr const char* kDefaultPath = "/bin:/usr/bin";  // as execvp when PATH is unset

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

using text::equalsNoCase;
using text::hexValue;
using text::isHexDigit;
using text::percentDecoded;
using text::startsWithNoCase;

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

// How xdg-open's generic mode reads its argument: through its shell's echo (dash's, which
// decodes backslash escapes), grep line by line, and, for a "file:///" address, sed and
// printf (which decode escapes again and take '%' for a directive). Each step is
// modelled as Debian's xdg-utils and dash have it; what the model cannot foresee (a NUL
// written, a printf directive, \u) is nothing.
namespace opener_reading {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// Up to three octal digits at s[i], moving i past them.
int octalValue(std::string_view s, std::size_t& i) {
    int value = 0;
    for (int count = 0; count < 3 && i < s.size() && isOctal(s[i]); ++count, ++i)
        value = value * 8 + (s[i] - '0');
    return value & 0xff;
}

// A letter escape both dash's echo and printf know; 0 for any other character.
char letterEscape(char c) {
    switch (c) {
        case '\\': return '\\';
        case 'a': return '\a';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'v': return '\v';
        default: return 0;
    }
}

// dash's echo: "\c" ends the output, "\0NNN" and "\NNN" are octal, an unknown escape
// keeps its backslash.
std::optional<std::string> echoed(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i++];
            continue;
        }
        const char next = s[i + 1];
        if (next == 'c') return out;
        if (const char letter = letterEscape(next)) {
            out += letter;
            i += 2;
        } else if (isOctal(next)) {
            i += next == '0' && i + 2 < s.size() && isOctal(s[i + 2]) ? 2 : 1;
            const int value = octalValue(s, i);
            if (value == 0) return std::nullopt;
            out += static_cast<char>(value);
        } else {
            out += s[i++];
        }
    }
    return out;
}

// printf with the text as its format and no arguments (coreutils').
std::optional<std::string> printed(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '%') {
            if (i + 1 == s.size() || s[i + 1] != '%') return std::nullopt;
            out += '%';
            i += 2;
            continue;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 == s.size()) return std::nullopt;
        const char next = s[i + 1];
        int value = -1;
        if (const char letter = letterEscape(next)) {
            value = static_cast<unsigned char>(letter);
            i += 2;
        } else if (next == '"' || next == 'e') {
            value = next == 'e' ? 033 : '"';
            i += 2;
        } else if (next == 'c') {
            return out;
        } else if (next == 'x') {
            i += 2;
            value = 0;
            const std::size_t start = i;
            while (i < s.size() && i - start < 2 && isHexDigit(s[i]))
                value = value * 16 + hexValue(s[i++]);
            if (i == start) return std::nullopt;
        } else if (isOctal(next)) {
            ++i;
            value = octalValue(s, i);
        } else if (next == 'u' || next == 'U') {
            return std::nullopt;
        } else {
            out += s.substr(i, 2);
            i += 2;
            continue;
        }
        if (value == 0) return std::nullopt;
        out += static_cast<char>(value);
    }
    return out;
}

// What a command substitution keeps: the text without its trailing newlines.
std::string substituted(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

// grep -E '^[[:alpha:]+.-]+:' on one line, with ASCII letters only: a line this misses
// is read as a path, the careful side.
bool startsWithScheme(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() &&
           (isAsciiLetter(line[i]) || line[i] == '+' || line[i] == '.' || line[i] == '-'))
        ++i;
    return i > 0 && i < line.size() && line[i] == ':';
}

// sed 's/\?.*$//' and 's@%\([a-f0-9A-F]\{2\}\)@\\x\1@g'.
std::string withoutQueries(std::string_view text) {
    std::string out;
    for (const std::string_view line : linesOf(text)) {
        if (line.data() != text.data()) out += '\n';
        out += line.substr(0, line.find('?'));
    }
    return out;
}
std::string withHexEscapes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) &&
            isHexDigit(text[i + 2])) {
            out += "\\x";
        } else {
            out += text[i];
        }
    }
    return out;
}

// The local path xdg-open's generic mode opens for argument (relative to the working
// folder), "" when it reads an address, nothing when its reading cannot be foreseen.
std::optional<std::string> localPath(std::string_view argument) {
    const std::optional<std::string> lines = echoed(argument);
    if (!lines) return std::nullopt;
    bool fileAddress = false;
    bool fileLine = false;
    bool scheme = false;
    for (const std::string_view line : linesOf(*lines)) {
        fileAddress = fileAddress || line.starts_with("file:///");
        fileLine = fileLine || line.starts_with("file://");
        scheme = scheme || startsWithScheme(line);
    }
    if (!fileLine && scheme) return std::string();
    std::optional<std::string> file{std::string(argument)};
    if (fileAddress) {
        std::string_view rest = argument;
        if (rest.starts_with("file://")) rest.remove_prefix(std::string_view("file://").size());
        rest = rest.substr(0, rest.find('#'));
        file = echoed(rest);
        if (file) file = echoed(substituted(withoutQueries(*file)));
        if (file) file = printed(substituted(withHexEscapes(*file)));
        if (file) file = substituted(*file);
    }
    if (file) file = echoed(*file);
    if (!file) return std::nullopt;
    return substituted(*file);
}

}  // namespace opener_reading

// What the opener is given, or why nothing is.
struct Request {
    std::string argument;
    std::int32_t failure = 0;
};

Request failed(std::int32_t code) {
    return Request{{}, code};
}

// The argument for target, by Brevant's own reading.
Request argumentFor(const std::string& target) {
    // A NUL byte cannot travel in an argument; no file name holds one either.
    if (target.empty() || target.find('\0') != std::string::npos) {
        return failed(shell::FileNotFound);
    }
    // An address as the launch rule reads it ("www.…" completed); it begins with a
    // letter, so the opener cannot mistake it for an option.
    if (std::optional<std::string> address = launch_rule::openedAddress(target)) {
        if (!startsWithNoCase(*address, "file:")) return Request{std::move(*address)};
        const std::optional<std::string> path = fileUrlPath(*address);
        if (!path) return Request{std::move(*address)};
        if (path->empty() || path->front() != '/' || path->find('\0') != std::string::npos) {
            return failed(shell::FileNotFound);
        }
        if (!exists(*path)) return failed(missingPathCode(*path));
        return Request{std::move(*address)};
    }

    if (!exists(target)) return failed(missingPathCode(target));
    // The opener would read "-name" as an option; the absolute path names the same file.
    if (target.front() == '-') {
        const std::string folder = currentFolder();
        return Request{folder.empty() ? "./" + target : folder + "/" + target};
    }
    return Request{target};
}

Request prepare(const std::string& target) {
    const Request request = argumentFor(target);
    // One the opener would read past foreseeing might name another file than the one
    // looked at: it is not handed over.
    if (request.failure == 0 && !opener_reading::localPath(request.argument))
        return failed(shell::FileNotFound);
    return request;
}

// The opener's full path, searched on PATH at each call as execvp searches it (an empty
// entry is the current folder).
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

int pidfdOf(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#endif
    (void)pid;
    return -1;
}

// Starts opener with one posix_spawn: the child gets stdin from /dev/null, keeps only
// stdout and stderr besides, runs in a session of its own with default signal handling
// and an empty signal mask. A failed exec is reported by posix_spawn itself.
std::optional<pid_t> spawnOpener(const std::string& opener, const std::string& argument) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (::posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    bool ready =
        ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF |
                                                    POSIX_SPAWN_SETSIGMASK) == 0 &&
        ::posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
        ::posix_spawnattr_setsigmask(&attributes, &none) == 0;
    std::optional<pid_t> started;
    if (ready) {
        std::string name(kOpener);
        std::string target = argument;
        char* argv[] = {name.data(), target.data(), nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, opener.c_str(), &actions, &attributes, argv, environ) == 0)
            started = pid;
    }
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return started;
}

// What an opener's exit status says after it ran for a while, 0 when it opened its
// target or when its failure may be that of the program it started (see HandOverTime).
std::int32_t codeForStatus(int status, std::chrono::steady_clock::duration ran) {
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 0) return 0;
    const int exitStatus = WEXITSTATUS(status);
    if (ran > DesktopOpener::ReportWindow) return 0;
    if (exitStatus > 3 && ran > DesktopOpener::HandOverTime) return 0;
    // xdg-open: 2 when the file does not exist; 1, 3 and 4 when nothing could open it.
    return exitStatus == 2 ? shell::FileNotFound : shell::NoAssociation;
}

}  // namespace

std::optional<std::string> DesktopOpener::localFile(const std::string& target) {
    const Request request = argumentFor(target);
    if (request.failure != 0) return std::nullopt;
    std::optional<std::string> path = opener_reading::localPath(request.argument);
    if (!path || path->empty()) return std::nullopt;
    return path;
}

DesktopOpener::~DesktopOpener() {
    // Openers still running are left to run; at our exit they are handed to init.
    for (const Child& child : children_)
        if (child.endDescriptor >= 0) ::close(child.endDescriptor);
}

DesktopOpener::Started DesktopOpener::open(const std::string& target) {
    Started started;
    const Request request = prepare(target);
    if (request.failure != 0) {
        started.code = request.failure;
        return started;
    }
    const std::optional<std::string> opener = findOpener();
    if (!opener) return started;
    const std::optional<pid_t> pid = spawnOpener(*opener, request.argument);
    if (!pid) return started;
    started.code = shell::Accepted;
    started.endDescriptor = pidfdOf(*pid);
    children_.push_back({*pid, started.endDescriptor, std::chrono::steady_clock::now()});
    return started;
}

std::vector<std::int32_t> DesktopOpener::collectEnded() {
    std::vector<std::int32_t> failures;
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(children_, [&](const Child& child) {
        int status = 0;
        pid_t waited;
        do {
            waited = ::waitpid(child.pid, &status, WNOHANG);
        } while (waited < 0 && errno == EINTR);
        if (waited == 0) return false;  // still running
        if (child.endDescriptor >= 0) ::close(child.endDescriptor);
        // Reaped elsewhere (ECHILD): nothing is known of how it ended.
        if (waited == child.pid) {
            if (const std::int32_t code = codeForStatus(status, now - child.started); code != 0)
                failures.push_back(code);
        }
        return true;
    });
    return failures;
}

}  // namespace platform
