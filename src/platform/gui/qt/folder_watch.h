// A folder watched through inotify, read by the event loop (QSocketNotifier): a
// file made, written, renamed or removed in it starts a quiet time, and the
// handler runs once when a burst of such changes has been quiet for that long
// (or has gone on for a second).
#pragma once

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;

namespace platform {

class QtFolderWatch {
public:
    QtFolderWatch(const std::string& folder, int quietMs, std::function<void()> changed);
    ~QtFolderWatch();
    QtFolderWatch(const QtFolderWatch&) = delete;
    QtFolderWatch& operator=(const QtFolderWatch&) = delete;

    bool watching() const { return fd_ >= 0; }

private:
    void drain();

    static constexpr qint64 LongestWaitMs = 1000;

    int fd_ = -1;
    QElapsedTimer burst_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> quiet_;
    std::function<void()> changed_;
};

}  // namespace platform
