// Running a program on the desktop: checks that there is one, sets up the
// desktop backend (Qt on Linux, Win32 on Windows), the runtime and its
// backend, starts the program and runs the event loop until the program ends.
#pragma once

#include <functional>

namespace platform {

struct Program {
    std::function<void()> start;        // runs once, as the first event
    std::function<void()> comeForward;  // a later start on the same settings asked for it
};

// Runs the program, the only one on its settings store: a later start on the same
// store asks this one to come forward and ends. Returns the process exit status.
int runOnDesktop(int argc, char** argv, const Program& program);

}  // namespace platform
