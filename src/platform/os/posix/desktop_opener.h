// Handing a target (web address, file, folder) to the Linux desktop's opener.
// Plain C++ and POSIX, no toolkit: headless builds link it too.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/launch/shell_failures.h"

namespace platform {

// Starts the desktop's opener (xdg-open, looked up on PATH at each open) for one target
// at a time, passed to it as its single argument, never through a shell, and keeps
// track of the openers it started until they end.
//
// How the target is read, in order:
//   - empty, or holding a NUL byte: FileNotFound.
//   - "www.…" / "ftp.…" (any case): handed on as "http://…" / "ftp://…".
//   - "scheme:…" (a letter, then at least one more letter, digit, '+', '-' or '.'):
//     handed on as is. A "file:" URL naming a local file is checked first: missing file
//     in an existing folder gives FileNotFound, missing folder PathNotFound.
//   - anything else is a path, absolute or relative to the current folder (no "~"
//     expansion): checked the same way; one beginning with '-' is handed on absolute.
// xdg-open's generic mode (plain window managers) reads its argument otherwise: its
// scheme test takes no digit ("x1:a" is a file in the working folder), it decodes
// backslash escapes (its shell's echo and, in a "file:///" address, printf), it cuts
// trailing newlines and looks at each line. A target whose reading by it cannot be
// foreseen (a NUL byte decoded, a printf directive such as "%s") is not handed on:
// FileNotFound. The file it would open is localFile, which the launch rule judges too.
// The opener cannot be started (not on PATH, not executable, exec failed): NoAssociation.
class DesktopOpener {
public:
    // When an opener's failure status is told. xdg-open's 1 (bad arguments), 2 (no such
    // file) and 3 (a tool it needs is missing) are its own verdict, given before it starts
    // anything: told when it ends within ReportWindow. Its 4 ("action failed"), and any
    // other status, is also what its generic mode (plain window managers) returns when
    // the browser it ran and waited for later exits with a failure, while the desktops'
    // own openers (gio, kde-open, exo-open) return at once: told only within
    // HandOverTime, too soon for a program to have been started and then closed.
    static constexpr std::chrono::seconds ReportWindow{30};
    static constexpr std::chrono::seconds HandOverTime{2};

    struct Started {
        std::int32_t code = shell::NoAssociation;  // shell::Accepted, or a failure code
        int endDescriptor = -1;  // readable once this opener has ended; -1 when unknown
    };

    // The local file xdg-open's generic mode opens for target (absolute, or relative to
    // the working folder), when target is handed on and it reads a file; nothing for an
    // address.
    static std::optional<std::string> localFile(const std::string& target);

    DesktopOpener() = default;
    ~DesktopOpener();
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

    // Starts the opener and returns at once: it is never waited for. Its descriptors are
    // stdin from /dev/null, stdout and stderr; its signal state is the default one.
    Started open(const std::string& target);

    // Reaps the openers that have ended, without waiting. Returns the failure codes of
    // those that said in time (above) that they could not open their target (exit
    // status 2: FileNotFound; any other failure status: NoAssociation).
    std::vector<std::int32_t> collectEnded();

    std::size_t running() const { return children_.size(); }

private:
    struct Child {
        pid_t pid;
        int endDescriptor;
        std::chrono::steady_clock::time_point started;
    };
    std::vector<Child> children_;
};

}  // namespace platform
