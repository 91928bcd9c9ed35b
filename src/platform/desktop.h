// Running a program on the desktop: checks that there is one, sets up the
// desktop backend (Qt on Linux, Win32 on Windows), the runtime and its
// backend, starts the program and runs the event loop until the program ends.
#pragma once

#include <functional>
#include <string>

namespace platform {

// What became of a text handed to the program to add to its list.
enum class Taken { Added, ListFull, NoText };

struct Program {
    std::function<void()> start;        // runs once, as the first event
    std::function<void()> comeForward;  // a later start on the same settings asked for it
    // A text from the command line (--add, an address), to go into the list as a drop's
    // would: take adds it without a word (the start that handed it over tells its own
    // user, no box is shown) and says what became of it.
    std::function<Taken(const std::string& text)> take;
};

// Reads the command line (--help, --version, --add TEXT, addresses), then runs the program,
// the only one on its settings store: a later start on the same store hands its
// request to this one and ends. Returns the process exit status.
int runOnDesktop(int argc, char** argv, const Program& program);

}  // namespace platform
