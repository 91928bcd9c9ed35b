#include "platform/win32/host.h"

#include "platform/win32/window_class.h"
#include "platform/windows/instance_window.h"

namespace platform::win32 {

namespace {
constexpr UINT kRunLater = WM_APP + 1;
}  // namespace

Host::Host() {
    registerWindowClass(kHostWindowClass, &Host::proc);
    // A top-level window that is never shown, not a message-only one: the desktop's
    // broadcasts (such as a restarted taskbar's) reach top-level windows only.
    hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kHostWindowClass, L"Brevant", WS_POPUP, 0, 0, 0, 0,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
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

}  // namespace platform::win32
