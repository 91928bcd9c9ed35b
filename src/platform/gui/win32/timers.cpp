#include "platform/gui/win32/timers.h"

namespace platform::gui::win32 {

void Timers::update(Timer& timer) {
    if (!(timer.isEnabled() && timer.Interval() > 0 && timer.owner().loaded())) {
        stop(timer);
        return;
    }
    auto [it, added] = ids_.try_emplace(&timer, 0);
    if (added) it->second = host_.newTimer();
    Timer* ticking = &timer;
    host_.startTimer(it->second, static_cast<UINT>(timer.Interval()),
                     [ticking] { ticking->Tick(); });
}

void Timers::stop(const Control& timer) {
    auto it = ids_.find(&timer);
    if (it == ids_.end()) return;
    host_.stopTimer(it->second);
    ids_.erase(it);
}

void Timers::stopAll() {
    for (const auto& [timer, id] : ids_) host_.stopTimer(id);
    ids_.clear();
}

}  // namespace platform::gui::win32
