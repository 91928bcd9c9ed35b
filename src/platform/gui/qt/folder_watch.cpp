#include "platform/gui/qt/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

namespace platform {

QtFolderWatch::QtFolderWatch(const std::string& folder, int quietMs, std::function<void()> changed)
    : changed_(std::move(changed)) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    // The folder, never the file: a sync tool puts a new file in place by rename, and
    // a watch on the old file would end with it.
    constexpr std::uint32_t events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                     IN_DELETE | IN_ATTRIB | IN_MODIFY;
    if (::inotify_add_watch(fd_, folder.c_str(), events) < 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    quiet_ = std::make_unique<QTimer>();
    quiet_->setSingleShot(true);
    quiet_->setInterval(quietMs);
    QObject::connect(quiet_.get(), &QTimer::timeout, [this] {
        if (changed_) changed_();
    });
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
}

QtFolderWatch::~QtFolderWatch() {
    notifier_.reset();
    quiet_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void QtFolderWatch::drain() {
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    while (::read(fd_, buffer, sizeof buffer) > 0) any = true;
    if (!any) return;
    // Every change starts the quiet time again, so that a burst is read once, after it;
    // a burst that goes on is read at the latest a second after it began.
    if (!quiet_->isActive()) burst_.start();
    if (!quiet_->isActive() || burst_.elapsed() < LongestWaitMs) quiet_->start();
}

}  // namespace platform
