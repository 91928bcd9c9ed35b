// Running a program on the desktop: checks that there is one, sets up the
// desktop backend (Qt on Linux, Win32 on Windows), the runtime and its
// backend, starts the program and runs the event loop until the program ends.
#pragma once

#include <functional>

namespace platform {

// start runs once, as the first event. Returns the process exit status.
int runOnDesktop(int argc, char** argv, const std::function<void()>& start);

}  // namespace platform
