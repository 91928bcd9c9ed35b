// A launchbar run for the bookmark list tests: the program started on a given
// store, with restarts on the same store and a watch on how the store file is
// replaced.
#pragma once

#ifndef _WIN32
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launchbar/launchbar_window.h"
#include "support/headless_program.h"
#ifdef _WIN32
#include "support/windows_store_file_watch.h"  // the same watch, on Windows' file notifications
#endif

namespace bookmark_tests {

using Settings = std::map<std::string, std::string>;  // keys and values of section "Settings"

inline constexpr int kSlots = 61;  // keys "0" to "60"
inline constexpr const char* kCapacityMessage =
    "The maximum limit of sixty items has been reached!";
inline constexpr const char* kNoTextMessage =
    "Brevant can only accept URLs in text form...but images are acceptable as URLs if they are "
    "links";

// Rows "row0", "row1", ... as stored slots "0", "1", ...
inline std::map<std::string, std::string> storedRows(int count) {
    std::map<std::string, std::string> slots;
    for (int i = 0; i < count; ++i) slots[std::to_string(i)] = "row" + std::to_string(i);
    return slots;
}

inline std::vector<std::string> numberedRows(int count, const std::string& stem = "row") {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) rows.push_back(stem + std::to_string(i));
    return rows;
}

class LaunchbarRun {
public:
    // Starts on a store holding the given settings of section "Settings"; no store file
    // at all when there are none.
    explicit LaunchbarRun(const std::map<std::string, std::string>& settings = {}) {
        if (!settings.empty()) program.writeStore(settings);
        bar = &program.start<LaunchbarWindow>();
    }

    // Ends this run and starts the program again on the same store.
    LaunchbarWindow& restart() {
        bar = nullptr;
        program.runtime.reset();
        auto backend = std::make_unique<platform::HeadlessBackend>();
        program.desktop = backend.get();
        platform::AppInfo info;
        info.path = "/opt/brevant";
        info.exeName = "brevant";
        program.runtime = std::make_unique<platform::Runtime>(std::move(backend), info);
        program.brevant.makeWindowsIn(*program.runtime);
        bar = &program.start<LaunchbarWindow>();
        return *bar;
    }

    // Runs one command of LaunchbarWindow as the handler of one event.
    void command(void (LaunchbarWindow::*handler)()) {
        program.fire([&] { (bar->*handler)(); });
    }

    const std::vector<std::string>& rows() const { return bar->list.rows(); }
    platform::HeadlessBackend& desktop() { return *program.desktop; }

    testing_support::HeadlessProgram program;
    LaunchbarWindow* bar = nullptr;
};

#ifdef _WIN32
using StoreFileWatch = windows_tests::StoreFileWatch;
#else
// Counts how the store file is put in place while it watches: whole-file replacements
// (a finished file renamed onto it) and writes made in place.
class StoreFileWatch {
public:
    explicit StoreFileWatch(const std::filesystem::path& file)
        : folder_(file.parent_path()), name_(file.filename().string()) {
        std::filesystem::create_directories(folder_);
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~StoreFileWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    StoreFileWatch(const StoreFileWatch&) = delete;
    StoreFileWatch& operator=(const StoreFileWatch&) = delete;

    bool watching() const { return fd_ >= 0; }

    struct Counts {
        int replaced = 0;
        int writtenInPlace = 0;
    };

    // What happened to the file since the watch began or the last call.
    Counts take() {
        Counts counts;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name) {
                    if (event->mask & IN_MOVED_TO) ++counts.replaced;
                    if (event->mask & IN_CLOSE_WRITE) ++counts.writtenInPlace;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return counts;
    }

    // The names in the store's folder, to see that no temporary file is left behind.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path folder_;
    std::string name_;
    int fd_ = -1;
};
#endif

}  // namespace bookmark_tests
