#include "platform/forms/forms.h"

#include <algorithm>

#include "platform/forms/forms_internal.h"

namespace platform {

using namespace forms_detail;

void Timer::setInterval(std::int32_t ms) {
    touch();
    interval_ = std::max<std::int32_t>(0, ms);
    changed(Change::Timer);
}

void Timer::setTimerEnabled(bool on) {
    touch();
    if (timerEnabled_ == on) return;
    timerEnabled_ = on;
    changed(Change::Timer);
}

void Timer::Tick() {
    if (!timerEnabled_ || interval_ <= 0 || !owner().loaded()) return;
    // Ticks come through the event loop: between handlers, or inside a modal loop
    // that a handler waits in (a message box, a prompt, the pop-up menu, a window
    // move). A tick that falls while handler code runs is dropped, as a late tick is.
    if (Runtime::exists() && !Runtime::current().canTakeEvents()) return;
    dispatchEvent(onTimer);
}

Timer::~Timer() {
    // A window's timers go before the window itself: the clock forgets this one first.
    if (!timerEnabled_) return;
    timerEnabled_ = false;
    if (Backend* b = backendIfAny()) b->controlChanged(*this, Change::Timer);
}

void Timer::reset() {
    Control::reset();
    interval_ = 0;
    timerEnabled_ = false;
}

}  // namespace platform
