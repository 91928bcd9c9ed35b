#include "platform/gui/win32/host.h"
#include "platform/program_name.h"

#include "platform/gui/win32/window_class.h"
#include "platform/os/windows/instance_window.h"

namespace platform::gui::win32 {

namespace {
constexpr UINT kRunLater = WM_APP + 1;
}  // namespace

Host::Host() {
    registerWindowClass(os::windows::kHostWindowClass, &Host::proc);
    // A top-level window that is never shown, not a message-only one: the desktop's
    // broadcasts (such as a restarted taskbar's) reach top-level windows only.
    hwnd_ =
        CreateWindowExW(WS_EX_TOOLWINDOW, os::windows::kHostWindowClass, L"" PLATFORM_PROGRAM_NAME,
                        WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

Host::~Host() {
    stopAllTimers();
    if (hwnd_) DestroyWindow(hwnd_);
}

void Host::later(std::function<void()> fn) {
    pending_.push_back(std::move(fn));
    PostMessageW(hwnd_, kRunLater, 0, 0);
}

void Host::runPending() {
    while (!pending_.empty()) {
        auto fn = std::move(pending_.front());
        pending_.pop_front();
        if (fn) fn();
    }
}

void Host::afterFirstFrame(std::function<void()> fn) {
    if (frameOut_)
        fn();
    else
        heldForFrame_.push_back(std::move(fn));
}

namespace {

BOOL CALLBACK findShown(HWND hwnd, LPARAM found) {
    if (!IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

}  // namespace

bool Host::firstFrameDone(const MSG& handled) {
    if (frameOut_) return false;
    if (handled.message == WM_PAINT && handled.hwnd != hwnd_) painted_ = true;
    // Paint messages come last, once nothing else waits: none left means all is drawn.
    const UINT waiting = HIWORD(GetQueueStatus(QS_PAINT | QS_POSTMESSAGE));
    if (waiting & QS_PAINT) return false;
    if (!painted_) {
        if (waiting & QS_POSTMESSAGE) return false;
        bool shown = false;
        EnumThreadWindows(GetCurrentThreadId(), &findShown, reinterpret_cast<LPARAM>(&shown));
        if (shown) return false;  // its paint is still to come
    }
    frameOut_ = true;
    return true;
}

void Host::runAfterFirstFrame() {
    frameOut_ = true;
    while (!heldForFrame_.empty()) {
        auto fn = std::move(heldForFrame_.front());
        heldForFrame_.pop_front();
        if (fn) fn();
    }
}

void notePhase(const char* name) {
    static const bool wanted = [] {
        wchar_t v[2];
        return GetEnvironmentVariableW(L"BREVANT_PHASES", v, 2) > 0;
    }();
    if (!wanted) return;
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    char line[96];
    const int n = wsprintfA(line, "phase %s %u.%u\n", name,
                            static_cast<unsigned>((ticks(now) - ticks(created)) / 10000),
                            static_cast<unsigned>((ticks(now) - ticks(created)) / 1000 % 10));
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
    // And to the debugger's output, where a trace of wine (its debugstr channel) shows it
    // among the calls, so that the trace can be cut at the phases.
    OutputDebugStringA(line);
}

void Host::on(UINT message, Handler handler) {
    handlers_[message] = std::move(handler);
}

void Host::startTimer(UINT_PTR id, UINT milliseconds, std::function<void()> tick) {
    ticks_[id] = std::move(tick);
    SetTimer(hwnd_, id, milliseconds, nullptr);
}

void Host::stopTimer(UINT_PTR id) {
    KillTimer(hwnd_, id);
    ticks_.erase(id);
}

void Host::stopAllTimers() {
    for (const auto& [id, tick] : ticks_) KillTimer(hwnd_, id);
    ticks_.clear();
}

LRESULT CALLBACK Host::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == kRunLater) {
        // One posted message per job: each runs in a message of its own.
        if (!self->pending_.empty()) {
            auto fn = std::move(self->pending_.front());
            self->pending_.pop_front();
            if (fn) fn();
        }
        return 0;
    }
    if (message == WM_TIMER) {
        // A tick already queued for a timer that was stopped since finds nothing to run.
        auto tick = self->ticks_.find(wParam);
        if (tick != self->ticks_.end()) {
            const std::function<void()> run = tick->second;  // the tick may stop its timer
            run();
        }
        return 0;
    }
    auto it = self->handlers_.find(message);
    if (it != self->handlers_.end()) {
        const Handler handler = it->second;  // a handler may replace itself
        return handler(wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace platform::gui::win32
