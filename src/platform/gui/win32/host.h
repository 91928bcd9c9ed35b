// The program's hidden window: it receives what belongs to no visible window
// (timer ticks, the notification icon's callbacks, the desktop's broadcasts)
// and runs work posted to run later, after the current message is handled. It
// also holds the work the first frame does not need until that frame is out.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <deque>
#include <functional>
#include <map>

namespace platform::gui::win32 {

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

    // Work nobody sees in the first frame (drop targets, tool tips, the notification
    // icon): held until the first frame is out, then run in the order given; run at once
    // after that.
    void afterFirstFrame(std::function<void()> fn);
    bool firstFrameOut() const { return frameOut_; }
    // From the message loop, after each message: true once, when the first frame is out
    // (what was shown has painted and nothing is left to paint, or nothing was shown and
    // nothing is left to run). The held work then waits for runAfterFirstFrame.
    bool firstFrameDone(const MSG& handled);
    void runAfterFirstFrame();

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
    std::deque<std::function<void()>> heldForFrame_;
    bool painted_ = false;
    bool frameOut_ = false;
    std::map<UINT, Handler> handlers_;
    std::map<UINT_PTR, std::function<void()>> ticks_;
    UINT_PTR nextTimer_ = 1;
};

// With BREVANT_PHASES set, one line on standard error per phase of the start:
// its name and the milliseconds since the process was created (also as debug output).
void notePhase(const char* name);

}  // namespace platform::gui::win32
