// The cost of following the store (bench/follow_bench.sh runs the three parts):
//
//   follow_bench --latency ROUNDS    on the Qt backend in a live X session: the launchbar
//                                    follows a store in a fresh XDG_CONFIG_HOME; each round
//                                    replaces the store as a sync tool does (a temporary
//                                    file renamed over it) with one row more, and times
//                                    from the rename to the moment the list holds that row
//                                    (the event loop waits for events, it does not poll)
//   follow_bench --idle follow|still SECONDS
//                                    the launchbar on the Qt backend left idle: "follow"
//                                    watches the store's folder, "still" cannot (its folder
//                                    does not exist, so nothing is watched); prints the
//                                    process's CPU time in those seconds
//   follow_bench --merge ITERATIONS  the three-way merge of three 60-row lists (a base,
//                                    a store and a list that each added and removed ten)
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bookmarks/list_merge.h"
#include "launchbar/launchbar_window.h"
#include "platform/forms/runtime.h"
#include "platform/gui/qt/qt_backend.h"
#include "program/program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string storeText(int rows) {
    std::string text = "[Settings]\n";
    for (int i = 0; i < rows; ++i)
        text += std::to_string(i) + "=https://row" + std::to_string(i) + ".test/\n";
    return text;
}

fs::path freshConfig(const char* name, bool withStoreFolder) {
    const fs::path config = fs::temp_directory_path() /
                            ("brevant-follow-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(config);
    fs::create_directories(config);
    if (withStoreFolder) {
        fs::create_directories(config / "Brevant");
        std::ofstream(config / "Brevant" / "Brevant.conf", std::ios::binary) << storeText(5);
    }
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    return config;
}

// The launchbar of the program on the Qt backend, shown.
struct QtBar {
    explicit QtBar(int& argc, char** argv) : app(argc, argv) {
        QApplication::setApplicationName("Brevant");
        QApplication::setQuitOnLastWindowClosed(false);
        platform::AppInfo info;
        info.exeName = "brevant";
        runtime =
            std::make_unique<platform::Runtime>(std::make_unique<platform::QtBackend>(), info);
        program.makeWindowsIn(*runtime);
        runtime->dispatch([this] {
            bar = &platform::form<LaunchbarWindow>();
            bar->Show();
        });
        QApplication::processEvents();
    }
    QApplication app;
    BrevantProgram program;
    std::unique_ptr<platform::Runtime> runtime;
    LaunchbarWindow* bar = nullptr;
};

// Runs the event loop as the program does (it waits for events) for that long.
void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

int latency(int argc, char** argv, int rounds) {
    const fs::path config = freshConfig("latency", true);
    QtBar run(argc, argv);
    const fs::path store = config / "Brevant" / "Brevant.conf";
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        const int rows = 6 + round;
        const std::string wanted = "https://row" + std::to_string(rows - 1) + ".test/";
        const fs::path temporary = store.parent_path() / ".syncthing.Brevant.conf.tmp";
        std::ofstream(temporary, std::ios::binary) << storeText(rows);
        fs::rename(temporary, store);
        const auto renamed = Clock::now();
        QTimer guard;  // wakes the wait below should nothing else come
        guard.start(100);
        while (run.bar->list.rows().empty() || run.bar->list.rows().back() != wanted) {
            if (Clock::now() - renamed > std::chrono::seconds(5)) {
                std::fprintf(stderr, "follow_bench: round %d: the list did not follow in 5 s\n",
                             round);
                return 1;
            }
            // Waits for the next event (the watch's, or the guard's).
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - renamed).count());
        guard.stop();
        // Between rounds the folder is quiet, as between two saves of another machine.
        runFor(400);
    }
    const double total = median(ms);
    std::printf(
        "latency rounds=%d median_ms=%.1f quiet_ms=%d beyond_quiet_ms=%.1f min_ms=%.1f "
        "max_ms=%.1f\n",
        rounds, total, platform::Backend::FolderQuietMs, total - platform::Backend::FolderQuietMs,
        *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
    fs::remove_all(config);
    return 0;
}

double cpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

int idle(int argc, char** argv, bool follow, int seconds) {
    const fs::path config = freshConfig(follow ? "follow" : "still", follow);
    QtBar run(argc, argv);
    runFor(1000);  // settled after the start, then left alone
    const double before = cpuMs();
    runFor(seconds * 1000);
    std::printf("idle %s seconds=%d cpu_ms=%.1f\n", follow ? "follow" : "still", seconds,
                cpuMs() - before);
    fs::remove_all(config);
    return 0;
}

std::vector<std::string> rowsFrom(int first, int count) {
    std::vector<std::string> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back("https://example" + std::to_string(i) + ".test/some/path");
    return rows;
}

int merge(int iterations) {
    const std::vector<std::string> base = rowsFrom(0, 60);
    std::vector<std::string> store(base.begin() + 10, base.end()),
        list(base.begin(), base.end() - 10);
    for (const std::string& row : rowsFrom(100, 10)) store.push_back(row);
    for (const std::string& row : rowsFrom(200, 10)) list.push_back(row);
    std::vector<double> us;
    std::size_t kept = 0;
    for (int i = 0; i < iterations; ++i) {
        const auto start = Clock::now();
        kept += bookmarks::mergeRows(base, store, list).size();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("merge lists=3x60 iterations=%d median_us=%.1f max_us=%.1f rows=%zu\n", iterations,
                median(us), *std::max_element(us.begin(), us.end()), kept / iterations);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--latency" && argc == 3) return latency(argc, argv, std::atoi(argv[2]));
    if (mode == "--idle" && argc == 4)
        return idle(argc, argv, std::string(argv[2]) == "follow", std::atoi(argv[3]));
    if (mode == "--merge" && argc == 3) return merge(std::atoi(argv[2]));
    std::fputs(
        "usage: follow_bench --latency ROUNDS | --idle follow|still SECONDS | --merge "
        "ITERATIONS\n",
        stderr);
    return 2;
}
