// The runtime's timers on the desktop's clock (Host): each enabled timer with
// an interval ticks through the message loop, also while a modal loop runs;
// the runtime drops a tick that falls inside another handler.
#pragma once

#include <map>

#include "platform/forms/forms.h"
#include "platform/gui/win32/host.h"

namespace platform::gui::win32 {

class Timers {
public:
    explicit Timers(Host& host) : host_(host) {}
    ~Timers() { stopAll(); }
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Starts the timer afresh, or stops it, as its state now says.
    void update(Timer& timer);
    // Stops the timer, if it runs.
    void stop(const Control& timer);
    void stopAll();

private:
    Host& host_;
    std::map<const Control*, UINT_PTR> ids_;
};

}  // namespace platform::gui::win32
