// DesktopOpener against a fake xdg-open placed alone on PATH: the real opener (and a
// browser) is never started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/launch/launch_rule.h"
#include "platform/os/posix/desktop_opener.h"

namespace fs = std::filesystem;
using platform::DesktopOpener;
namespace shell = platform::shell;

namespace {

using namespace std::chrono_literals;

// Records its arguments NUL-terminated, what its stdin is and which descriptors it has,
// then marks the record complete. Builtins only, apart from readlink.
constexpr const char* kRecordingOpener = R"(#!/bin/sh
log="$BREVANT_OPENER_LOG"
printf '%s\0' "$@" > "$log.args"
/usr/bin/readlink /proc/$$/fd/0 > "$log.stdin"
for fd in /proc/$$/fd/*; do printf '%s\n' "${fd##*/}"; done > "$log.fds"
: > "$log.done"
)";

// Announces its process id, then stays for 5 s like a browser that does not return.
constexpr const char* kSleepingOpener = R"(#!/bin/sh
printf '%s' $$ > "$BREVANT_OPENER_LOG.pid"
exec /bin/sleep 5
)";

// Reads the file in binary mode, so the NUL separators in ".args" and any trailing newline reach
// the caller unchanged. A missing file yields an empty string, because no characters can be
// extracted from a stream that failed to open.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Newlines and other control bytes made visible for failure messages.
std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Writes the value in decimal from std::to_string, not in hex. A tab (9) becomes \x9
            // and a carriage return (13) becomes \x13, so trace output stays on one line.
            out += "\\x" + std::to_string(static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

// Polls every 10 ms. Existence is checked before the deadline, so a file that is already there
// returns true at once. With the default limit, a file that never appears costs about five seconds
// before false.
bool waitForFile(const fs::path& path, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Gives each test its own temporary root. Inside it, bin is the only PATH entry, so the xdg-open
// installed there is the only one found. work is the current folder, and log_ is the path prefix,
// exported as BREVANT_OPENER_LOG, to which the scripts append ".args", ".done" and the other
// suffixes.
class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string
        // passed through data().
        std::string pattern = (fs::temp_directory_path() / "brevant-shell-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        bin_ = root_ / "bin";
        work_ = root_ / "work";
        log_ = root_ / "opener";
        fs::create_directory(bin_);
        fs::create_directory(work_);

        // When PATH was unset, savedPath_ stays empty, and TearDown then unsets PATH again instead
        // of leaving an empty one.
        if (const char* path = std::getenv("PATH")) savedPath_ = path;
        savedFolder_ = fs::current_path();
        ::setenv("PATH", bin_.c_str(), 1);
        ::setenv("BREVANT_OPENER_LOG", log_.c_str(), 1);
        // Relative targets such as "plain.txt", "folder" or "-rf" resolve against the files the
        // tests create here.
        fs::current_path(work_);
    }

    void TearDown() override {
        // Leaves the folder before remove_all deletes it, so the process is not left in a removed
        // directory.
        fs::current_path(savedFolder_);
        if (savedPath_) {
            ::setenv("PATH", savedPath_->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
        ::unsetenv("BREVANT_OPENER_LOG");
        fs::remove_all(root_);
        // Every opener started has ended by now, or ends soon: once collected, none is left.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // running() counts openers not yet collected, and collectEnded reaps those that have
        // ended. This gives late openers up to 5 s to go, so expectNoChildren does not fail on one
        // that was just ending.
        while (opener_.running() > 0 && std::chrono::steady_clock::now() < deadline) {
            (void)opener_.collectEnded();
            std::this_thread::sleep_for(10ms);
        }
        expectNoChildren();
    }

    // Waits until the opener behind descriptor has ended; false on timeout.
    static bool waitForEnd(int descriptor, std::chrono::milliseconds limit = 5s) {
        // The tests rely on the end descriptor becoming readable once the opener ends. poll
        // returns 1 then and 0 on timeout, and the limit is given in whole milliseconds.
        pollfd p{descriptor, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(limit.count())) == 1;
    }

    // Neither a running nor a zombie child is left behind.
    static void expectNoChildren() {
        // errno is cleared first so a stale ECHILD cannot pass. With WNOHANG, waitpid returns 0
        // while a child still runs and a process id when a zombie is reaped. It returns -1 with
        // ECHILD only when there is no child at all.
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    // The file is always named xdg-open, the name that is looked up on PATH. The mode defaults to
    // owner read, write and execute, and tests pass narrower modes to make it unusable.
    void installOpener(const fs::path& folder, const std::string& script,
                       fs::perms mode = fs::perms::owner_all) {
        const fs::path file = folder / "xdg-open";
        // The temporary stream is flushed and closed at the end of this statement, before the
        // permissions are changed.
        std::ofstream(file, std::ios::binary) << script;
        fs::permissions(file, mode);
    }

    void createFile(const fs::path& path) { std::ofstream(path) << "x"; }

    // Opens target after clearing any earlier record.
    std::int32_t open(const std::string& target) { return start(target).code; }
    // Gives back the whole Started value, with its code and end descriptor. open keeps only the
    // code.
    DesktopOpener::Started start(const std::string& target) {
        // Old record files are removed first. Otherwise recordedArguments could find the previous
        // case's ".done" and read that case's arguments.
        for (const char* suffix : {".args", ".stdin", ".fds", ".done", ".pid"}) {
            fs::remove(log_.string() + suffix);
        }
        return opener_.open(target);
    }

    // The arguments the recording opener was given (without argv[0]).
    std::optional<std::vector<std::string>> recordedArguments() {
        // The script writes ".done" last, so once it exists, ".args" is complete.
        if (!waitForFile(log_.string() + ".done")) return std::nullopt;
        const std::string raw = readFile(log_.string() + ".args");
        std::vector<std::string> args;
        std::size_t start = 0;
        // printf '%s\0' ends every argument with a NUL, so "a\0b\0" splits into {"a", "b"}. A
        // single argument containing "\n" stays whole, which a line-based split would not allow.
        for (std::size_t end; (end = raw.find('\0', start)) != std::string::npos; start = end + 1) {
            args.push_back(raw.substr(start, end - start));
        }
        return args;
    }

    // One opener serves every call in a test, so running() and collectEnded, used here and in
    // TearDown, see every start.
    DesktopOpener opener_;
    fs::path root_, bin_, work_, log_;
    std::optional<std::string> savedPath_;
    fs::path savedFolder_;
};

struct Handed {
    std::string target;
    // Each case is checked against exactly one recorded argument, so a target split by a shell
    // would show up as several.
    std::string expected;  // the single argument the opener receives
};

TEST_F(ShellOpenTest, AddressesAreHandedOnExactlyOrCompleted) {
    installOpener(bin_, kRecordingOpener);
    // The marker file appears only if some shell ran a command embedded in a target. It is checked
    // once all cases have run.
    const std::string marker = (root_ / "pwned").string();
    const std::vector<Handed> cases = {
        {"http://example.com/", "http://example.com/"},
        {"https://example.com/a?b=c&d=e#top", "https://example.com/a?b=c&d=e#top"},
        {"mailto:someone@example.com?subject=Hi there",
         "mailto:someone@example.com?subject=Hi there"},
        {"ftp://ftp.example.org/pub/file.txt", "ftp://ftp.example.org/pub/file.txt"},
        {"news:comp.lang.c++", "news:comp.lang.c++"},
        {"www.example.com", "http://www.example.com"},
        {"WWW.Example.COM/Page", "http://WWW.Example.COM/Page"},
        {"www.example.com:8080/p", "http://www.example.com:8080/p"},
        {"ftp.x.org", "ftp://ftp.x.org"},
        {"Ftp.X.org/pub", "ftp://Ftp.X.org/pub"},
        // Nothing in an address is interpreted by a shell or split into arguments.
        {"https://example.com/$(/usr/bin/touch " + marker + ")",
         "https://example.com/$(/usr/bin/touch " + marker + ")"},
        {"https://example.com/`/usr/bin/touch " + marker + "`",
         "https://example.com/`/usr/bin/touch " + marker + "`"},
        {"https://example.com/a b;/usr/bin/touch " + marker + " | cat 'q' \"dq\"",
         "https://example.com/a b;/usr/bin/touch " + marker + " | cat 'q' \"dq\""},
        {"https://example.com/line1\n/usr/bin/touch " + marker,
         "https://example.com/line1\n/usr/bin/touch " + marker},
        {"http://example.com/\xc3\xa9t\xc3\xa9", "http://example.com/\xc3\xa9t\xc3\xa9"},
    };
    for (const Handed& c : cases) {
        // printable keeps the trace of the case containing a newline on a single line.
        SCOPED_TRACE(printable(c.target));
        // Stops at the first target that is not accepted, since the record checks after it would
        // have nothing to read.
        ASSERT_EQ(open(c.target), shell::Accepted);
        const auto args = recordedArguments();
        ASSERT_TRUE(args.has_value()) << "the opener did not run";
        EXPECT_EQ(*args, std::vector<std::string>{c.expected});
    }
    // Checked once after the loop, so a command run by any single case fails the test.
    EXPECT_FALSE(fs::exists(marker));
}

// Every name below exists in work_ and is passed both relative and absolute. Each is expected to
// reach the opener byte for byte, shell-special characters included.
TEST_F(ShellOpenTest, ExistingFilesAndFoldersAreHandedOn) {
    installOpener(bin_, kRecordingOpener);
    const std::string work = work_.string();
    const std::vector<std::string> names = {
        "plain.txt",       "with space.txt", "quote's \"both\".txt",
        "semi;colon",      "$(touch pwned)", "`touch pwned`",
        "pipe|cat",        "new\nline",      "two  spaces",
        "caf\xc3\xa9.txt",
    };
    // Each file holds "x", so all of them are regular files.
    for (const std::string& name : names) createFile(work_ / name);
    fs::create_directory(work_ / "folder");
    // "-rf" and "--help" exist so the test can show a leading '-' being replaced by the absolute
    // path. "./-rf" does not start with '-' and passes unchanged.
    createFile(work_ / "-rf");
    createFile(work_ / "--help");

    std::vector<Handed> cases = {
        {"folder", "folder"},
        {work + "/folder", work + "/folder"},
        // A leading '-' would be an option to the opener: the absolute path goes instead.
        {"-rf", work + "/-rf"},
        {"--help", work + "/--help"},
        {"./-rf", "./-rf"},
        // file: URLs of existing files go on unchanged.
        {"file://" + work + "/with%20space.txt", "file://" + work + "/with%20space.txt"},
        {"file://localhost" + work + "/plain.txt", "file://localhost" + work + "/plain.txt"},
        {"FILE:" + work + "/plain.txt", "FILE:" + work + "/plain.txt"},
        {"file:///", "file:///"},
        {"file://" + work + "/caf%C3%A9.txt?x=1#y", "file://" + work + "/caf%C3%A9.txt?x=1#y"},
    };
    // Each name yields two cases, a relative one and one joined to the absolute work folder.
    for (const std::string& name : names) {
        cases.push_back({name, name});
        cases.push_back({work + "/" + name, work + "/" + name});
    }
    for (const Handed& c : cases) {
        SCOPED_TRACE(printable(c.target));
        ASSERT_EQ(open(c.target), shell::Accepted);
        const auto args = recordedArguments();
        ASSERT_TRUE(args.has_value()) << "the opener did not run";
        EXPECT_EQ(*args, std::vector<std::string>{c.expected});
    }
    // "$(touch pwned)" and "`touch pwned`" would create "pwned" in the current folder, work_, if a
    // shell ever ran them.
    EXPECT_FALSE(fs::exists(work_ / "pwned"));
}

// FileNotFound is expected when the last name is missing but its folder exists. PathNotFound is
// expected when a folder on the way is missing or is a file. For example, "missing.txt" gives
// FileNotFound while "no folder/missing.txt" gives PathNotFound.
TEST_F(ShellOpenTest, MissingTargetsGiveFileOrPathNotFound) {
    installOpener(bin_, kRecordingOpener);
    createFile(work_ / "plain.txt");
    const std::string work = work_.string();
    // The length 14 keeps the embedded NUL in "plain.txt\0.exe". The case still expects
    // FileNotFound although plain.txt exists, so the bytes after the NUL are not dropped.
    const struct {
        std::string target;
        std::int32_t expected;
    } cases[] = {
        {"", shell::FileNotFound},
        {"hello", shell::FileNotFound},
        {"missing.txt", shell::FileNotFound},
        {"-missing", shell::FileNotFound},
        {work + "/missing.txt", shell::FileNotFound},
        {std::string("plain.txt\0.exe", 14), shell::FileNotFound},
        {"C:\\Windows\\notepad.exe", shell::FileNotFound},
        {"no folder/missing.txt", shell::PathNotFound},
        {work + "/no folder/missing.txt", shell::PathNotFound},
        {"plain.txt/inside", shell::PathNotFound},  // the "folder" is a file
        {"~/missing", shell::PathNotFound},         // no "~" expansion
        {"file://" + work + "/missing.txt", shell::FileNotFound},
        {"file://localhost" + work + "/missing%20file.txt", shell::FileNotFound},
        {"file://" + work + "/no%20folder/missing.txt", shell::PathNotFound},
        {"file://", shell::FileNotFound},
        {"file:relative.txt", shell::FileNotFound},
        // No address by the launch rule, so a path: a bare host name, a browser's own
        // script or page, which no opener takes anywhere.
        {"example.com", shell::FileNotFound},
        {"javascript:alert(1)", shell::FileNotFound},
        {"place:sort=8&maxResults=10", shell::FileNotFound},
    };
    // EXPECT rather than ASSERT, so every wrong code is reported. No opener record is read in this
    // test.
    for (const auto& c : cases) {
        SCOPED_TRACE(printable(c.target));
        EXPECT_EQ(open(c.target), c.expected);
    }
}

// Covers three ways an xdg-open file can be unusable, plus a folder of that name. Each gives
// NoAssociation, and expectNoChildren after each case shows that no child outlives a failed start.
TEST_F(ShellOpenTest, UnusableOpenerGivesNoAssociation) {
    const struct {
        const char* what;
        // A script of std::nullopt means the case only removes the file.
        std::optional<std::string> script;  // nothing: no xdg-open at all
        fs::perms mode;
    } cases[] = {
        {"not on PATH", std::nullopt, fs::perms::owner_all},
        {"not executable", kRecordingOpener, fs::perms::owner_read | fs::perms::owner_write},
        {"exec fails", "#!/nonexistent/interpreter\n", fs::perms::owner_all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so the previous case's file cannot linger into this one.
        fs::remove(bin_ / "xdg-open");
        // In the "exec fails" case, the file is executable and found on PATH, but its interpreter
        // path does not exist, so starting it fails.
        if (c.script) installOpener(bin_, *c.script, c.mode);
        EXPECT_EQ(open("http://example.com/"), shell::NoAssociation);
        expectNoChildren();
    }

    // A folder also carries an execute bit, so this case checks that a directory named xdg-open is
    // not taken for a program.
    fs::remove(bin_ / "xdg-open");
    fs::create_directory(bin_ / "xdg-open");
    EXPECT_EQ(open("http://example.com/"), shell::NoAssociation) << "a folder of that name";
}

// The first call finds no xdg-open anywhere. The later success shows the lookup is repeated on
// every call rather than kept from the first.
TEST_F(ShellOpenTest, OpenerIsLookedUpOnPathAtEachCall) {
    const fs::path other = root_ / "other";
    fs::create_directory(other);
    EXPECT_EQ(open("http://example.com/"), shell::NoAssociation);

    // Found in a later PATH entry once one is there; an unusable earlier one is passed by.
    installOpener(bin_, kRecordingOpener, fs::perms::owner_read);
    installOpener(other, kRecordingOpener);
    ::setenv("PATH", (bin_.string() + ":" + other.string()).c_str(), 1);
    ASSERT_EQ(open("http://example.com/"), shell::Accepted);
    const auto args = recordedArguments();
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(*args, std::vector<std::string>{"http://example.com/"});
}

// The opener's stdin should be /dev/null, and an inheritable descriptor of ours should not appear
// among its own.
TEST_F(ShellOpenTest, OpenerGetsNullStdinAndNoInheritedDescriptors) {
    installOpener(bin_, kRecordingOpener);
    // For the call, our stdin is a pipe, and its write end an inheritable descriptor.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The real stdin is saved so it can be put back after the call.
    const int savedStdin = ::dup(STDIN_FILENO);
    // F_DUPFD takes the lowest free descriptor at or above 50, without close-on-exec. The number
    // stands well apart from the script's usual descriptors in the ".fds" list.
    const int leaked = ::fcntl(pipeFds[1], F_DUPFD, 50);
    ::close(pipeFds[1]);
    ::dup2(pipeFds[0], STDIN_FILENO);
    ::close(pipeFds[0]);

    // stdin stays the pipe until recordedArguments has seen the record finished, so the opener
    // starts while it is in place.
    const std::int32_t result = open("http://example.com/");
    const auto args = recordedArguments();
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    ::close(leaked);
    // Asserted only after stdin is restored, so a failure here cannot leave the test process
    // reading from the pipe.
    ASSERT_GE(leaked, 50);
    ASSERT_EQ(result, shell::Accepted);
    ASSERT_TRUE(args.has_value());

    // readlink prints the link target followed by a newline.
    EXPECT_EQ(readFile(log_.string() + ".stdin"), "/dev/null\n");
    // ".fds" lists the script shell's own /proc/$$/fd entries, one descriptor number per line.
    std::istringstream fds(readFile(log_.string() + ".fds"));
    for (std::string fd; std::getline(fds, fd);) {
        EXPECT_NE(fd, std::to_string(leaked)) << "descriptor inherited by the opener";
    }
}

// The opener runs for 5 s, yet open must return in under 2 s, so it does not wait for the opener
// to end.
TEST_F(ShellOpenTest, ReturnsWithoutWaitingForTheOpener) {
    installOpener(bin_, kSleepingOpener);
    const auto start = std::chrono::steady_clock::now();
    const DesktopOpener::Started started = this->start("http://example.com/");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(started.code, shell::Accepted);
    EXPECT_LT(elapsed, 2s);
    // A descriptor of 0 or above is needed for the end checks that follow.
    ASSERT_GE(started.endDescriptor, 0);

    // It runs on; its end is seen on the descriptor, and collecting it leaves no zombie.
    const fs::path pidFile = log_.string() + ".pid";
    ASSERT_TRUE(waitForFile(pidFile));
    // The opener is still sleeping, so a 100 ms wait on the end descriptor must time out.
    EXPECT_FALSE(waitForEnd(started.endDescriptor, 100ms));
    // While the opener lives, collectEnded reports nothing and it still counts as running.
    EXPECT_TRUE(opener_.collectEnded().empty());
    EXPECT_EQ(opener_.running(), 1u);
    // The script uses exec, so the sleep keeps the script's process id and the signal ends the
    // opener itself.
    const pid_t opener = static_cast<pid_t>(std::stol(readFile(pidFile)));
    // kill with 0 or a negative id would signal a whole process group or every process. The check
    // keeps the signal aimed at one process.
    ASSERT_GT(opener, 1);
    ::kill(opener, SIGTERM);
    ASSERT_TRUE(waitForEnd(started.endDescriptor));
    // An end by signal gives no exit status, so nothing is reported, yet the opener is collected
    // and running() drops to 0.
    EXPECT_TRUE(opener_.collectEnded().empty()) << "ended by a signal: nothing to report";
    EXPECT_EQ(opener_.running(), 0u);
}

// Exit status 0 reports nothing and 2 reports FileNotFound, while 1, 3 and 4 report NoAssociation.
// The second collectEnded must come back empty, so each end is reported only once.
TEST_F(ShellOpenTest, OpenerThatCannotOpenItsTargetSaysSoWhenItEnds) {
    const struct {
        const char* what;
        int exitStatus;
        std::vector<std::int32_t> reported;
    } cases[] = {
        {"opened", 0, {}},
        {"syntax error", 1, {shell::NoAssociation}},
        {"file does not exist", 2, {shell::FileNotFound}},
        {"no tool found", 3, {shell::NoAssociation}},
        {"action failed", 4, {shell::NoAssociation}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The script exits at once, well within the hand-over window.
        installOpener(bin_, "#!/bin/sh\nexit " + std::to_string(c.exitStatus) + "\n");
        const DesktopOpener::Started started = start("http://example.com/");
        ASSERT_EQ(started.code, shell::Accepted) << "accepted at once: it did start";
        ASSERT_TRUE(waitForEnd(started.endDescriptor));
        // Waiting on the descriptor first guarantees the opener has ended before it is collected.
        EXPECT_EQ(opener_.collectEnded(), c.reported);
        EXPECT_TRUE(opener_.collectEnded().empty()) << "reported once";
        expectNoChildren();
    }
}

// xdg-open's generic mode (plain window managers) runs the browser and waits for it: a
// browser closed later with a failure makes the opener exit 4 long after the address was
// handed over. Only a failure that came before anything could have been started is told.
TEST_F(ShellOpenTest, FailureAfterTheOpenersProgramEndedIsNotTold) {
    // Starts a stand-in for the browser, waits for it, and fails as xdg-open does.
    installOpener(bin_, R"(#!/bin/sh
/bin/sleep 60 &
printf '%s' $! > "$BREVANT_OPENER_LOG.pid"
wait $!
exit 4
)");
    // The background sleep keeps the script in wait beyond HandOverTime. Killing the sleep makes
    // wait return and the script exit 4 late, which must not be reported.
    const DesktopOpener::Started started = start("http://example.com/");
    ASSERT_EQ(started.code, shell::Accepted);
    const fs::path pidFile = log_.string() + ".pid";
    ASSERT_TRUE(waitForFile(pidFile));
    // One second past the window, so the exit 4 clearly falls after it.
    std::this_thread::sleep_for(DesktopOpener::HandOverTime + 1s);
    // The file holds $!, the process id of the background sleep, not of the script. SIGKILL ends
    // the sleep so the script's wait returns.
    const pid_t program = static_cast<pid_t>(std::stol(readFile(pidFile)));
    ASSERT_GT(program, 1);
    ::kill(program, SIGKILL);  // the user closed the browser, or it crashed
    ASSERT_TRUE(waitForEnd(started.endDescriptor));
    EXPECT_TRUE(opener_.collectEnded().empty());
    EXPECT_EQ(opener_.running(), 0u);
}

// Statuses 2 and 3 are reported at any delay. Status 4 is reported only when it comes at 0 ms, and
// is dropped after HandOverTime plus 500 ms.
TEST_F(ShellOpenTest, OpenersOwnVerdictIsToldWithinTheReportWindow) {
    // 1 to 3 are xdg-open's own verdict, given before it starts anything: told however long
    // it took. 4 is told only when it came too soon for any program to have run.
    const struct {
        int exitStatus;
        std::chrono::milliseconds after;
        std::vector<std::int32_t> reported;
    } cases[] = {
        {2, 0ms, {shell::FileNotFound}},
        {2, DesktopOpener::HandOverTime + 500ms, {shell::FileNotFound}},
        {3, DesktopOpener::HandOverTime + 500ms, {shell::NoAssociation}},
        {4, 0ms, {shell::NoAssociation}},
        {4, DesktopOpener::HandOverTime + 500ms, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("exit " + std::to_string(c.exitStatus) + " after " +
                     std::to_string(c.after.count()) + " ms");
        // The delay is written in seconds with six decimals by std::to_string. For example, 0 ms
        // gives "/bin/sleep 0.000000" and 1500 ms gives "/bin/sleep 1.500000".
        installOpener(bin_, "#!/bin/sh\n/bin/sleep " + std::to_string(c.after.count() / 1000.0) +
                                "\nexit " + std::to_string(c.exitStatus) + "\n");
        const DesktopOpener::Started started = start("http://example.com/");
        ASSERT_EQ(started.code, shell::Accepted);
        ASSERT_TRUE(waitForEnd(started.endDescriptor));
        EXPECT_EQ(opener_.collectEnded(), c.reported);
        expectNoChildren();
    }
}

}  // namespace

// The real xdg-open (Debian's xdg-utils), in its generic mode, in a private desktop whose
// default application for scripts and documents runs what it is given when it is
// executable, as a desktop may: every row is either refused by Brevant or handed over,
// and no marker script ever runs. The private desktop's only browser is a fake, and the
// helpers xdg-open would look for (run-mailcap, mimeopen, dbus-send, xprop) fail at once.
class RealOpenerTest : public ::testing::Test {
protected:
    // The real opener, linked into the private bin. SetUp skips the test when it is absent.
    static constexpr const char* kOpenerPath = "/usr/bin/xdg-open";
    // Every variable in this list is saved and unset in SetUp, and some are then set to private
    // values. TearDown unsets them all and restores only those that were set before.
    static constexpr const char* kVariables[] = {"PATH",
                                                 "HOME",
                                                 "XDG_CONFIG_HOME",
                                                 "XDG_CONFIG_DIRS",
                                                 "XDG_DATA_HOME",
                                                 "XDG_DATA_DIRS",
                                                 "XDG_RUNTIME_DIR",
                                                 "BROWSER",
                                                 "DISPLAY",
                                                 "WAYLAND_DISPLAY",
                                                 "XDG_CURRENT_DESKTOP",
                                                 "KDE_FULL_SESSION",
                                                 "KDE_SESSION_VERSION",
                                                 "GNOME_DESKTOP_SESSION_ID",
                                                 "MATE_DESKTOP_SESSION_ID",
                                                 "DESKTOP_SESSION",
                                                 "LXQT_SESSION_CONFIG",
                                                 "DESKTOP",
                                                 "XDG_MENU_PREFIX",
                                                 "DBUS_SESSION_BUS_ADDRESS",
                                                 "TERMINAL",
                                                 "XDG_UTILS_DEBUG_LEVEL"};

    void SetUp() override {
        // A skip here happens before mkdtemp, so root_ stays empty and TearDown returns early.
        if (!fs::exists(kOpenerPath) || !fs::exists("/usr/bin/file"))
            GTEST_SKIP() << "needs xdg-utils' xdg-open and file";
        std::string pattern = (fs::temp_directory_path() / "brevant-xdg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Only variables that were set are saved, so those that were unset are unset again
        // afterwards.
        for (const char* name : kVariables) {
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            ::unsetenv(name);
        }
        savedFolder_ = fs::current_path();
        const fs::path bin = root_ / "bin";
        work_ = root_ / "work";
        log_ = root_ / "log";
        for (const fs::path& dir :
             {bin, work_, log_, root_ / "home", root_ / "config", root_ / "data" / "applications",
              root_ / "runtime", root_ / "system-config", root_ / "system-data"})
            fs::create_directories(dir);
        // The link puts xdg-open in the first PATH entry, next to the failing helpers and the fake
        // browser.
        fs::create_symlink(kOpenerPath, bin / "xdg-open");
        // The runner logs its argument and puts "./" in front of a relative one. It then execs the
        // file only when it is a regular executable file, so a marker script reached through it
        // would leave its "ran-" file.
        script(bin / "brevant-test-runner", R"(#!/bin/sh
printf '%s\n' "$1" >> "$BREVANT_TEST_LOG/opened"
case "$1" in /*) file="$1" ;; *) file="./$1" ;; esac
if [ -f "$file" ] && [ -x "$file" ]; then exec "$file"; fi
)");
        // The fake browser only appends its argument to "browsed".
        script(bin / "fake-browser",
               "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$BREVANT_TEST_LOG/browsed\"\n");
        // Each helper exits 1 at once, as the class comment requires.
        for (const char* helper : {"run-mailcap", "mimeopen", "mimetype", "dbus-send", "xprop"})
            script(bin / helper, "#!/bin/sh\nexit 1\n");
        // Maps script, plain-text, octet-stream and empty-file types to the runner's desktop
        // entry.
        std::ofstream(root_ / "config" / "mimeapps.list")
            << "[Default Applications]\n"
            << "text/x-shellscript=brevant-runner.desktop\n"
            << "application/x-shellscript=brevant-runner.desktop\n"
            << "text/plain=brevant-runner.desktop\n"
            << "application/octet-stream=brevant-runner.desktop\n"
            << "inode/x-empty=brevant-runner.desktop\n";
        // %f hands the runner a single local file name.
        std::ofstream(root_ / "data" / "applications" / "brevant-runner.desktop")
            << "[Desktop Entry]\nType=Application\nName=Runner\nExec=brevant-test-runner %f\n";

        ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root_ / "system-config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root_ / "system-data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        ::setenv("BROWSER", "fake-browser", 1);
        ::setenv("DISPLAY", ":brevant-test", 1);  // only that there is one; nothing is drawn
        ::setenv("BREVANT_TEST_LOG", log_.c_str(), 1);
        fs::current_path(work_);
    }

    void TearDown() override {
        // root_ is empty when SetUp skipped, and then nothing was changed.
        if (root_.empty()) return;
        fs::current_path(savedFolder_);
        // Everything is unset first, so a variable set during the test but unset before it does
        // not survive.
        for (const char* name : kVariables) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        ::unsetenv("BREVANT_TEST_LOG");
        fs::remove_all(root_);
    }

    static void script(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        fs::permissions(path, fs::perms::owner_all);
    }

    // An executable that leaves the marker named ran-<marker> in the log folder if it runs.
    void markerScript(const fs::path& path, const std::string& marker) {
        fs::create_directories(path.parent_path());
        // The marker's path is quoted in single quotes. log_ sits inside the temporary root.
        script(path, "#!/bin/sh\n: > '" + (log_ / ("ran-" + marker)).string() + "'\n");
    }
    void document(const std::string& name) { std::ofstream(work_ / name) << "a document\n"; }

    // Returns one entry per line of a log file, or none when the file is missing.
    std::vector<std::string> logLines(const std::string& name) {
        std::vector<std::string> lines;
        std::ifstream in(log_ / name);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path root_, work_, log_, savedFolder_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Each marker sits where xdg-open would arrive if it read the row in the way named above it, while
// a harmless document carries the name as given. The later-line row, taken as a path relative to
// work_ with its repeated slashes collapsed, names the evil6.sh marker.
TEST_F(RealOpenerTest, NoRowReachesAnExecutableFile) {
    const std::string work = work_.string();
    // What xdg-open reads otherwise: no digit in its scheme test, backslash escapes
    // (its shell's echo and printf), trailing newlines cut, a later line "file://...".
    markerScript(work_ / "x1:evil.sh", "digit-scheme");
    markerScript(work_ / "evil2.sh", "printf-escape");
    document("ev\\x69l2.sh");
    markerScript(work_ / "evil3.sh", "echo-escape");
    document("ev\\151l3.sh");
    markerScript(work_ / "evil4.sh", "trailing-newline");
    document("evil4.sh\n");
    markerScript(work_ / "evil5.sh", "printf-directive");
    document("ev%sil5.sh");
    // The folder name contains a newline and "file:" followed by the absolute work path.
    markerScript(work_ / ("x1:y\nfile:" + work) / "evil6.sh", "later-line");
    markerScript(work_ / "evil7.sh", "plain");
    document("x1:notes.txt");
    document("notes.txt");

    // Refused is kept when namesProgram says the row names a program, or when open does not return
    // Accepted.
    enum class Outcome { Refused, Opened, Browsed };
    // Turns an outcome into a word, so a mismatch prints readable words.
    const auto named = [](Outcome o) {
        return o == Outcome::Refused ? "refused" : o == Outcome::Opened ? "opened" : "browsed";
    };
    const struct {
        std::string row;
        Outcome outcome;
        std::string handed;  // what the runner or the browser was given
    } cases[] = {
        {"x1:evil.sh", Outcome::Refused, {}},
        {"file://" + work + "/ev\\x69l2.sh", Outcome::Refused, {}},
        {"ev\\151l3.sh", Outcome::Refused, {}},
        {"evil4.sh\n", Outcome::Refused, {}},
        {"file://" + work + "/ev%sil5.sh", Outcome::Refused, {}},
        {"x1:y\nfile://" + work + "/evil6.sh", Outcome::Refused, {}},
        {"evil7.sh", Outcome::Refused, {}},
        {"file://" + work + "/evil7.sh", Outcome::Refused, {}},
        // Documents and addresses still open, as the opener reads them.
        {"x1:notes.txt", Outcome::Opened, "x1:notes.txt"},
        {"file://" + work + "/notes.txt", Outcome::Opened, work + "/notes.txt"},
        {"notes.txt", Outcome::Opened, "notes.txt"},
        {"http://example.com/evil7.sh", Outcome::Browsed, "http://example.com/evil7.sh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(printable(c.row));
        // Each row starts with empty logs, so the line check below sees only this row's hand-over.
        fs::remove(log_ / "opened");
        fs::remove(log_ / "browsed");
        Outcome outcome = Outcome::Refused;
        // A row that names a program is never passed to the opener.
        if (!platform::launch_rule::namesProgram(c.row)) {
            // A fresh opener for each row, so its one child is collected within the row.
            DesktopOpener opener;
            const DesktopOpener::Started started = opener.open(c.row);
            if (started.code == shell::Accepted) {
                ASSERT_GE(started.endDescriptor, 0);
                pollfd p{started.endDescriptor, POLLIN, 0};
                // Allows 20 s for the real xdg-open and its shell scripts.
                ASSERT_EQ(::poll(&p, 1, 20000), 1) << "xdg-open did not end";
                (void)opener.collectEnded();
                // A row counts as browsed when the fake browser logged anything, and otherwise as
                // opened.
                outcome = fs::exists(log_ / "browsed") ? Outcome::Browsed : Outcome::Opened;
            }
        }
        EXPECT_STREQ(named(outcome), named(c.outcome));
        // The runner or browser must have been handed exactly the expected text, as a single line.
        if (c.outcome != Outcome::Refused) {
            EXPECT_EQ(logLines(c.outcome == Outcome::Opened ? "opened" : "browsed"),
                      std::vector<std::string>{c.handed});
        }
    }
    // Any "ran-" file means a marker script was executed through the runner.
    for (const auto& entry : fs::directory_iterator(log_))
        EXPECT_FALSE(entry.path().filename().string().starts_with("ran-"))
            << "a marker ran: " << entry.path().filename();
}
