// The program's hidden window: it receives what belongs to no visible window
// (timer ticks, the notification icon's callbacks, the desktop's broadcasts)
// and runs work posted to run later, after the current message is handled.
#pragma once

#include "platform/win32/windows_api.h"

#include <deque>
#include <functional>
#include <map>

namespace platform::win32 {

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HWND hwnd() const { return hwnd_; }

    // Runs fn from the message loop once the message being handled has been handled.
    void later(std::function<void()> fn);
    // Runs whatever is still waiting, now (at the end of the run).
    void runPending();

    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;
    // Handles message on the hidden window; one handler per message number.
    void on(UINT message, Handler handler);

    // The desktop's clock: tick runs every interval, through the message loop (also while
    // a modal loop runs), from now on. Starting a timer again restarts its interval.
    UINT_PTR newTimer() { return nextTimer_++; }
    void startTimer(UINT_PTR id, UINT milliseconds, std::function<void()> tick);
    void stopTimer(UINT_PTR id);
    void stopAllTimers();

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    std::deque<std::function<void()>> pending_;
    std::map<UINT, Handler> handlers_;
    std::map<UINT_PTR, std::function<void()>> ticks_;
    UINT_PTR nextTimer_ = 1;
};

}  // namespace platform::win32
