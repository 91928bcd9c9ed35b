// A folder watched through the system's change notification: a thread waits on
// it and posts each change to the hidden window, so that the message loop (also
// a modal one) takes it; a change starts a quiet time, and the handler runs once
// when a burst of changes has been quiet for that long (or has gone on for a
// second). Under wine the notification rests on inotify.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/gui/win32/host.h"

namespace platform::gui::win32 {

class FolderWatch {
public:
    FolderWatch(Host& host, const std::wstring& folder, UINT quietMs,
                std::function<void()> changed);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool watching() const { return change_ != INVALID_HANDLE_VALUE; }

private:
    void changedNow();

    static constexpr ULONGLONG LongestWaitMs = 1000;

    Host& host_;
    UINT quietMs_;
    std::function<void()> changed_;
    HANDLE change_ = INVALID_HANDLE_VALUE;
    HANDLE stop_ = nullptr;
    UINT_PTR quiet_ = 0;
    bool waiting_ = false;
    ULONGLONG burstStart_ = 0;
    std::thread waiter_;
};

}  // namespace platform::gui::win32
