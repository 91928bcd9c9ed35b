/*
 * Runs Timer controls on the host window. update gives each running timer a numeric id kept in two
 * maps, so a WM_TIMER message finds its Timer and a Timer finds its id. stop and stopAll kill the
 * system timers and drop those entries.
 */
#include "platform/win32/timers.h"

namespace platform::win32 {

Timers::Timers(Host& host) : host_(host) {
    host_.on(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        auto it = byId_.find(id);
        // The lookup is finished before Tick, since Tick may change both maps.
        if (it != byId_.end()) it->second->Tick();  // may stop this timer or others
        return 0;
    });
}

Timers::~Timers() {
    stopAll();
}

void Timers::update(Timer& timer) {
    // A disabled timer, an interval of zero or less, or an owner that is not loaded stops the
    // timer instead.
    if (!(timer.isEnabled() && timer.Interval() > 0 && timer.owner().loaded())) {
        stop(timer);
        return;
    }
    auto [it, added] = ids_.try_emplace(&timer, 0);
    if (added) {
        // Ids come from a counter and are never reused within one Timers.
        it->second = nextId_++;
        byId_[it->second] = &timer;
    }
    // Setting a running timer again starts its interval afresh.
    SetTimer(host_.hwnd(), it->second, static_cast<UINT>(timer.Interval()), nullptr);
}

void Timers::stop(const Control& timer) {
    auto it = ids_.find(&timer);
    if (it == ids_.end()) return;
    KillTimer(host_.hwnd(), it->second);
    byId_.erase(it->second);
    ids_.erase(it);
}

void Timers::stopAll() {
    for (auto& [id, timer] : byId_) KillTimer(host_.hwnd(), id);
    byId_.clear();
    ids_.clear();
}

}  // namespace platform::win32
