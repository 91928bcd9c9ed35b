// Running a program on the desktop: checks that there is one, sets up the
// desktop backend (Qt on Linux, Win32 on Windows), the runtime and its
// backend, starts the program and runs the event loop until the program ends.
#pragma once

#include <functional>
#include <string>

#include "platform/startup/command_line.h"
#include "platform/startup/instance_channel.h"

namespace platform {

struct Program {
    std::function<void()> start;        // runs once, as the first event
    std::function<void()> comeForward;  // a later start on the same settings asked for it
    // A later start's request (add a text, import addresses, the rows), on the window's
    // thread: done without a word (the start that handed it over tells its own user, no
    // box is shown), and answered with what became of it.
    std::function<channel::Reply(const channel::Request& request)> answer;
    // The command line's commands (command_line.h).
    Commands commands;
};

// Reads the command line over the program's commands, carries out a command that ends
// the start, else runs the program, the only one on its settings store: a later start
// on the same store hands its request to this one and ends. Returns the exit status.
int runOnDesktop(int argc, char** argv, const Program& program);

}  // namespace platform
