#include "platform/gui/win32/folder_watch.h"

namespace platform::gui::win32 {

namespace {
// A change in the watched folder, posted to the hidden window.
constexpr UINT FolderChangedMessage = WM_APP + 0x31;
}  // namespace

FolderWatch::FolderWatch(Host& host, const std::wstring& folder, UINT quietMs,
                         std::function<void()> changed)
    : host_(host), quietMs_(quietMs), changed_(std::move(changed)) {
    // The folder, never the file: a sync tool puts a new file in place by rename.
    change_ = FindFirstChangeNotificationW(
        folder.c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
    if (change_ == INVALID_HANDLE_VALUE) return;
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    quiet_ = host_.newTimer();
    host_.on(FolderChangedMessage, [this](WPARAM, LPARAM) -> LRESULT {
        changedNow();
        return 0;
    });
    const HWND target = host_.hwnd();
    const HANDLE handles[2] = {change_, stop_};
    waiter_ = std::thread([target, handles] {
        while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) {
            PostMessageW(target, FolderChangedMessage, 0, 0);
            if (!FindNextChangeNotification(handles[0])) break;
        }
    });
}

FolderWatch::~FolderWatch() {
    if (change_ == INVALID_HANDLE_VALUE) return;
    SetEvent(stop_);
    if (waiter_.joinable()) waiter_.join();
    host_.stopTimer(quiet_);
    // A change posted before the thread ended finds nothing to run.
    host_.on(FolderChangedMessage, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    FindCloseChangeNotification(change_);
    CloseHandle(stop_);
}

void FolderWatch::changedNow() {
    // Every change starts the quiet time again, so that a burst is read once, after it;
    // a burst that goes on is read at the latest a second after it began.
    const ULONGLONG now = GetTickCount64();
    if (!waiting_) burstStart_ = now;
    if (waiting_ && now - burstStart_ >= LongestWaitMs) return;
    waiting_ = true;
    host_.startTimer(quiet_, quietMs_, [this] {
        host_.stopTimer(quiet_);
        waiting_ = false;
        if (changed_) changed_();
    });
}

}  // namespace platform::gui::win32
