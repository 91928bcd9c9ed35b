// How long the launchbar's command handlers take with a full list (60 rows),
// on the headless backend or on the Qt backend in a live X session.
//
//   handler_bench [--backend headless|qt] [--iterations N] [--folder DIR] [--goal-ms MS]
//
// Each iteration runs every handler once, one after the other, through
// Runtime::dispatch, so that a handler's settings writes are committed to
// disk inside the timed call, as they are in the program:
//   add         adding to the bookmark list on 59 rows (the list becomes 60)
//   add, full   the same on 60 rows: refused with a message box (headless only:
//               on Qt the box is modal and waits for the user)
//   copy        LaunchbarWindow::copySelected on a selected row
//   launch      LaunchbarWindow::onListDoubleClick on that row (headless: the shell call is
//               only recorded; Qt: the opener is really started)
//   open        platform::DesktopOpener::open itself, the real cost behind launch
//   Save List   LaunchbarWindow::saveList: 61 settings, one file replacement
//   Wipe List   LaunchbarWindow::wipeList
// Yardsticks run alongside, outside the verdict: putting the 59 rows back after
// the wipe (one AddItem each, as the stored list is loaded at start-up) and, on Qt, the
// same rows added to a plain QListWidget; on the headless backend, starting
// the fake opener with one posix_spawn (no middle process, no wait for it), and
// replacing a file of the same size with one flush and no flush of the folder
// (as QSettings does).
// On Qt each timed call also processes the events it posted, the repaint of
// the list among them, so it is the time until the user sees the result.
//
// The settings live in a fresh XDG_CONFIG_HOME under DIR (default $TMPDIR or
// /tmp); a fake xdg-open that only exits is put first on PATH. Every Save
// List is watched: the file must be replaced exactly once (one IN_MOVED_TO
// on its name, a new inode) and never written in place.
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "launchbar/launchbar_window.h"
#include "platform/forms/runtime.h"
#include "platform/gui/headless/headless_backend.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/os/posix/desktop_opener.h"
#include "program/program.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kStoredRows = 59;

struct Options {
    bool qt = false;
    int iterations = 200;
    fs::path folder;
    double goalMs = 16.0;
};

struct Series {
    std::string name;
    std::vector<double> ms;
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return std::nan("");
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

std::string row(int i) {
    return "|example" + std::to_string(i) + ".com/path";
}

// Counts, by name, how a file in a watched folder is put in place.
class FolderWatch {
public:
    FolderWatch(const fs::path& folder, std::string name) : name_(std::move(name)) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~FolderWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool ok() const { return fd_ >= 0; }

    struct Counts {
        int replaced = 0;
        int writtenInPlace = 0;
    };
    Counts take() {
        Counts c;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && name_ == e->name) {
                    if (e->mask & IN_MOVED_TO) ++c.replaced;
                    if (e->mask & IN_CLOSE_WRITE) ++c.writtenInPlace;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return c;
    }

private:
    std::string name_;
    int fd_ = -1;
};

ino_t inodeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The openers started by launch and open end up as our children (we are their
// subreaper); they are reaped between timed calls.
void reapOpeners() {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Yardstick for launch: the opener started by one vfork-like spawn in a session
// of its own, stdin from /dev/null; posix_spawn returns once the exec is done.
bool spawnOpener(const std::string& target) {
    const char* path = std::getenv("PATH");
    std::string opener;
    for (std::string_view rest = path != nullptr ? path : ""; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        const std::string candidate = std::string(rest.substr(0, colon)) + "/xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) {
            opener = candidate;
            break;
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (opener.empty()) return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string name = "xdg-open";
    std::string argument = target;
    char* argv[] = {name.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, opener.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}

// Yardstick for Save List: the file replaced with one flush of its own and none
// of the folder.
bool replaceWithoutFolderFlush(const fs::path& file, const std::string& text) {
    const fs::path temporary = file.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::fsync(fd) == 0;
    ::close(fd);
    return ok && ::rename(temporary.c_str(), file.c_str()) == 0;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "handler_bench: %s\nusage: handler_bench [--backend headless|qt] "
                 "[--iterations N] [--folder DIR] [--goal-ms MS]\n",
                 why);
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    const char* tmp = std::getenv("TMPDIR");
    o.folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("no value after " + arg).c_str());
            return argv[++i];
        };
        if (arg == "--backend") {
            const std::string b = value();
            if (b != "qt" && b != "headless") usage("the backend is headless or qt");
            o.qt = b == "qt";
        } else if (arg == "--iterations") {
            o.iterations = std::atoi(value().c_str());
        } else if (arg == "--folder") {
            o.folder = value();
        } else if (arg == "--goal-ms") {
            o.goalMs = std::atof(value().c_str());
        } else if (arg == "-platform" || arg == "-display") {
            ++i;  // Qt's own arguments
        } else {
            usage(("unknown argument " + arg).c_str());
        }
    }
    if (o.iterations < 1) usage("at least one iteration");
    // XDG_CONFIG_HOME counts only when absolute.
    o.folder = fs::absolute(o.folder);
    return o;
}

// Runs the toolkit's events for a while (window mapping, first paint).
void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Bench {
public:
    Bench(const Options& options, platform::HeadlessBackend* headless,
          std::unique_ptr<platform::Runtime> runtime)
        : options_(options), headless_(headless), runtime_(std::move(runtime)) {}

    template <class Fn>
    void timed(Series& s, Fn&& handler) {
        const auto t0 = std::chrono::steady_clock::now();
        runtime_->dispatch(handler);
        if (options_.qt) QCoreApplication::processEvents();
        const auto t1 = std::chrono::steady_clock::now();
        s.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    template <class Fn>
    void untimed(Fn&& handler) {
        runtime_->dispatch(handler);
        if (options_.qt) QCoreApplication::processEvents();
    }

    int run(const fs::path& store);

private:
    bool check(bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "handler_bench: %s\n", what);
            problems_ = true;
        }
        return ok;
    }

    const Options& options_;
    platform::HeadlessBackend* headless_;
    BrevantProgram brevant_;  // the program's one list and its windows, as its main makes them
    std::unique_ptr<platform::Runtime> runtime_;
    bool problems_ = false;
};

int Bench::run(const fs::path& store) {
    brevant_.makeWindowsIn(*runtime_);
    LaunchbarWindow* bar = nullptr;
    runtime_->dispatch([&] {
        bar = &platform::form<LaunchbarWindow>();
        bar->Show();
    });
    if (options_.qt) settle(300);
    if (!check(bar->list.ListCount() == kStoredRows, "the stored rows did not load")) return 1;

    Series add{"add (59 -> 60 rows)", {}};
    Series refused{"add, list full (message box)", {}};
    Series copy{"copy", {}};
    Series launch{options_.qt ? "launch (opener started)" : "launch (shell call recorded)", {}};
    Series open{"DesktopOpener::open (fake xdg-open)", {}};
    Series save{"Save List (commit to disk)", {}};
    Series wipe{"Wipe List (commit to disk)", {}};
    Series spawnRef{"  yardstick: one posix_spawn", {}};
    Series replaceRef{"  yardstick: no folder flush", {}};
    Series refill{"  yardstick: 59 rows, AddItem each", {}};
    Series plainList{"  yardstick: 59 rows, plain QListWidget", {}};
    const fs::path yardstickFile = store.parent_path().parent_path() / "yardstick.conf";
    std::unique_ptr<QListWidget> plain;
    if (options_.qt) {
        plain = std::make_unique<QListWidget>();
        plain->resize(127, 318);
        plain->move(300, 100);
        plain->show();
        settle(100);
    }

    platform::DesktopOpener opener;
    FolderWatch watch(store.parent_path(), store.filename().string());
    check(watch.ok(), "cannot watch the settings folder");
    int saves = 0, savesReplacedOnce = 0, savesNewInode = 0, minReplaced = 1 << 30, maxReplaced = 0,
        writtenInPlace = 0;
    int wipeReplaced = 0;

    for (int i = 0; i < options_.iterations; ++i) {
        const std::string extra = "http://www.example59.com/path";
        timed(add, [&] { bar->bookmarkList.add(extra); });
        check(bar->list.ListCount() == 60, "add did not make 60 rows");

        if (!options_.qt) {
            timed(refused, [&] { bar->bookmarkList.add("http://www.one-too-many.org/"); });
            check(headless_->messages.size() == 1 && bar->list.ListCount() == 60,
                  "a full list did not refuse with a message");
            headless_->messages.clear();
            headless_->captions.clear();
        }

        untimed([&] { (void)bar->list.setListIndex(i % 60); });
        timed(copy, [&] { bar->copySelected(); });

        timed(launch, [&] { bar->onListDoubleClick(); });
        if (headless_ != nullptr) {
            check(headless_->shellCalls.size() == 1, "launch made no shell call");
            headless_->shellCalls.clear();
        }
        reapOpeners();

        if (!options_.qt) {
            std::int32_t result = 0;
            timed(open, [&] { result = opener.open("http://www.example5.com/path").code; });
            check(result == platform::shell::Accepted, "the fake opener was not started");
            reapOpeners();
            (void)opener.collectEnded();
            bool spawned = false;
            timed(spawnRef, [&] { spawned = spawnOpener("http://www.example5.com/path"); });
            check(spawned, "posix_spawn did not start the fake opener");
            reapOpeners();
        }

        watch.take();
        const ino_t before = inodeOf(store);
        timed(save, [&] { bar->saveList(); });
        const ino_t after = inodeOf(store);
        const std::string saved = readFile(store);
        const FolderWatch::Counts c = watch.take();
        ++saves;
        if (c.replaced == 1) ++savesReplacedOnce;
        if (after != 0 && after != before) ++savesNewInode;
        minReplaced = std::min(minReplaced, c.replaced);
        maxReplaced = std::max(maxReplaced, c.replaced);
        writtenInPlace += c.writtenInPlace;

        timed(wipe, [&] { bar->wipeList(); });
        wipeReplaced += watch.take().replaced;
        check(bar->list.ListCount() == 0, "Wipe List left rows");

        if (!options_.qt) {
            bool replaced = false;
            timed(replaceRef, [&] { replaced = replaceWithoutFolderFlush(yardstickFile, saved); });
            check(replaced, "cannot replace the yardstick file");
        }

        timed(refill, [&] {
            for (int r = 0; r < kStoredRows; ++r) bar->list.AddItem(row(r));
        });
        if (plain) {
            plain->clear();
            QCoreApplication::processEvents();
            timed(plainList, [&] {
                for (int r = 0; r < kStoredRows; ++r)
                    plain->addItem(QString::fromStdString(row(r)));
            });
        }
    }
    // The store as it was, for anyone who looks at it afterwards.
    untimed([&] { bar->saveList(); });

    const char* backend = options_.qt ? "Qt backend (xcb, in the session)" : "headless backend";
    std::printf("Handlers, 60-row list, %s: %d iterations, the handlers interleaved.\n", backend,
                options_.iterations);
    if (options_.qt)
        std::printf("Each call includes processing the events it posted (the repaint).\n");
    std::printf("\n%-40s %9s %10s %10s %10s   %s\n", "handler", "min ms", "median ms", "p99 ms",
                "max ms", "verdict (p99 within 16 ms)");
    bool allWithin = true;
    for (const Series* s : {&add, &refused, &copy, &launch, &open, &spawnRef, &save, &wipe,
                            &replaceRef, &refill, &plainList}) {
        if (s->ms.empty()) continue;
        const bool yardstick = s->name.starts_with("  yardstick");
        const double p99 = percentile(s->ms, 0.99);
        const bool within = p99 <= options_.goalMs;
        if (!yardstick) allWithin = allWithin && within;
        std::printf("%-40s %9.3f %10.3f %10.3f %10.3f   %s\n", s->name.c_str(),
                    *std::min_element(s->ms.begin(), s->ms.end()), percentile(s->ms, 0.5), p99,
                    percentile(s->ms, 1.0),
                    yardstick ? "(not a handler)"
                    : within  ? "PASS"
                              : "FALLS SHORT");
    }
    if (options_.qt)
        std::printf("%-40s %9s %10s %10s %10s   %s\n", "add, list full (message box)", "-", "-",
                    "-", "-", "not timed: the box is modal");
    // Each pair ran in the same iteration, one right after the other.
    auto paired = [](const Series& a, const Series& b) {
        std::vector<double> ratios;
        for (std::size_t k = 0; k < a.ms.size() && k < b.ms.size(); ++k)
            if (b.ms[k] > 0) ratios.push_back(a.ms[k] / b.ms[k]);
        return percentile(ratios, 0.5);
    };
    std::printf("\nSide by side, median of the per-iteration ratios:\n");
    if (!open.ms.empty())
        std::printf("  DesktopOpener::open / one posix_spawn      %6.2fx\n",
                    paired(open, spawnRef));
    if (!replaceRef.ms.empty())
        std::printf("  Save List / replace without folder flush   %6.2fx\n",
                    paired(save, replaceRef));
    if (!plainList.ms.empty())
        std::printf("  59 rows: AddItem each / plain QListWidget  %6.2fx\n",
                    paired(refill, plainList));
    std::printf(
        "\nSave List file replacements: %d saves; replaced exactly once in %d, new inode in %d "
        "(per save: min %d, max %d); written in place %d times.\n",
        saves, savesReplacedOnce, savesNewInode, minReplaced, maxReplaced, writtenInPlace);
    std::printf("Wipe List file replacements: %d in %d wipes.\n\n", wipeReplaced,
                options_.iterations);

    const bool oneReplacement =
        savesReplacedOnce == saves && savesNewInode == saves && writtenInPlace == 0;
    const char* label = options_.qt ? "qt" : "headless";
    std::printf("goal: no handler above %.0f ms at p99 (%s): %s\n", options_.goalMs, label,
                allWithin ? "PASS" : "FALLS SHORT");
    std::printf("goal: Save List = one file replacement (%s): %s\n", label,
                oneReplacement ? "PASS" : "FALLS SHORT");
    return problems_ ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);

    std::string pattern = (options.folder / "brevant-bench.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("handler_bench: mkdtemp");
        return 1;
    }
    const fs::path base = pattern;
    const fs::path config = base / "config";
    const fs::path store = config / "Brevant" / "Brevant.conf";
    fs::create_directories(store.parent_path());
    {
        std::ofstream out(store, std::ios::binary);
        out << "[Settings]\n";
        for (int i = 0; i < kStoredRows; ++i) out << i << '=' << row(i) << '\n';
        out << "BgCol=15400959\nFont=10\n";
    }
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    // The fake opener: exits at once.
    fs::create_directories(base / "bin");
    { std::ofstream(base / "bin" / "xdg-open") << "#!/bin/sh\nexit 0\n"; }
    fs::permissions(base / "bin" / "xdg-open", fs::perms::owner_all | fs::perms::group_read |
                                                   fs::perms::group_exec | fs::perms::others_read |
                                                   fs::perms::others_exec);
    const char* path = std::getenv("PATH");
    const std::string searched = (base / "bin").string() + ":" + (path != nullptr ? path : "");
    ::setenv("PATH", searched.c_str(), 1);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    int status = 0;
    {
        platform::AppInfo info;
        info.path = base.string();
        info.exeName = "brevant";
        if (options.qt) {
            if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            QApplication app(argc, argv);
            QApplication::setApplicationName("Brevant");
            QApplication::setQuitOnLastWindowClosed(false);
            auto runtime =
                std::make_unique<platform::Runtime>(std::make_unique<platform::QtBackend>(), info);
            Bench bench(options, nullptr, std::move(runtime));
            status = bench.run(store);
        } else {
            auto backend = std::make_unique<platform::HeadlessBackend>();
            platform::HeadlessBackend* headless = backend.get();
            auto runtime = std::make_unique<platform::Runtime>(std::move(backend), info);
            Bench bench(options, headless, std::move(runtime));
            status = bench.run(store);
        }
    }
    reapOpeners();
    std::error_code ec;
    fs::remove_all(base, ec);
    return status;
}
