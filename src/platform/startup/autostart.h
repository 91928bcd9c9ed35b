// Start at sign-in: whether the user's session starts Brevant, set by Brevant itself.
// Linux keeps it as an XDG autostart entry of ours, Windows as the value of the Run
// key that the installer's choice writes; one implementation per operating system
// (posix/, windows/). What the command line prints about it is decided above.
#pragma once

#include <string>

namespace platform::autostart {

struct Status {
    bool on = false;
    // Off although Brevant's entry is there: why (the system's start-up settings turned
    // it off, or the program it names is gone). Empty otherwise.
    std::string reason;
    // Where the setting lives, for messages: the entry's file or the registry value.
    std::string where;
};
Status status();

// Done, or why not (one clause: "Permission denied").
struct Outcome {
    bool done = false;
    std::string reason;
    std::string where;
};
// Starts this program at sign-in from now on (and turns it on again where the system's
// settings had turned it off).
Outcome turnOn();
// Starts nothing at sign-in: removes Brevant's own entry, never another program's.
// `wasOn` tells whether there was one.
Outcome turnOff(bool& wasOn);

}  // namespace platform::autostart
