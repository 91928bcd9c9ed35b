// The steps of a start that every desktop takes alike: reading the command line,
// carrying out a command that ends the start (each command is the program's, see
// command_line.h), making sure that this run is the only one on its store (or
// handing this start's requests to the one that is, starting it first when none
// runs), and answering the requests of later starts. Each desktop brings only what
// is its own: how it speaks, and how it starts a program of its own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/startup/command_line.h"
#include "platform/startup/desktop.h"
#include "platform/startup/single_instance.h"
#include "platform/store/path.h"

namespace platform {

// How a start speaks before and beside its windows.
struct Voice {
    std::function<void(const std::string&)> say;       // a line for the user (standard output)
    std::function<void(const std::string&)> complain;  // a line on what went wrong (standard error)
    std::function<void(const std::string&)> refuse;    // the line and a message box: no start
    // A long text for the user: as printed on a terminal, and as shown in a box where
    // there is no terminal to print to.
    std::function<void(const std::string& printed, const std::string& boxed)> explain;
    // Standard input, up to `most` bytes (none when it cannot be read), and bytes to
    // standard output as they are (false when they could not be written).
    std::function<std::optional<std::string>(std::size_t most)> readInput;
    std::function<bool(std::string_view bytes)> writeOutput;
};

// Starts this program again as a process of its own, with no argument, away from
// this one's terminal and process group. "" when it was started, else why not.
using StartProgram = std::function<std::string()>;

// What a start has at hand to carry out its command.
struct Start {
    Voice voice;
    file_system::Path store;  // the settings store (empty before the desktop is open)
    StartProgram startProgram;
    // Whether a started Brevant could show its windows here (false on Linux with
    // neither DISPLAY nor WAYLAND_DISPLAY): none is started without.
    bool desktop = true;
};

// Before the desktop opens: what the command line asks. A start that ends here
// (--help, --version, a usage error) gets its exit status.
struct Asked {
    CommandLine line;
    const Command* command = nullptr;
    std::optional<int> exitStatus;
};
Asked readArguments(const std::vector<std::string>& arguments, Commands commands,
                    const Voice& voice);

// Why a start did not get what it asked of the Brevant that holds its store (or of
// the one it started): a value the program puts into its own words.
struct Unreached {
    enum class Why {
        NotUnderstood,  // the running Brevant answered, but not to what was asked
        NoAnswer,       // the running Brevant (process holderProcess) did not answer in time
        Unfinished,     // it took the request but had not carried it out in time
        Refused,        // nothing can make sure that this start is the only one: reason
        NotStarted,     // none ran, and starting one failed: reason
        StartedSilent,  // one was started but did not answer in time
    };
    Why why = Why::NoAnswer;
    std::string store;  // the store's file, as shown to the user
    long holderProcess = 0;
    std::string reason;
    int waitSeconds = 0;  // how long the start waited for an answer
};

// Carries out what the command line asks, after the desktop is open. A command of its
// own (--add, addresses, --import, --export) runs and ends the start: nullptr, and
// `status` is its exit status. A plain start claims the store, one run per store: the
// holder when this run is to go on; else nullptr, and `status` is this start's exit
// status after the Run command said what happened (Command::tellSecondStart).
std::unique_ptr<SingleInstance> runCommandOrClaim(const Asked& asked, const Start& start,
                                                  int& status);

// What became of requests handed to the running Brevant.
struct HandedOver {
    enum class Result {
        Answered,     // replies: one per request, in order
        NoneRunning,  // none runs and none was to be started: `held` holds the store meanwhile
        Failed,       // unreached says why
    };
    Result result = Result::Failed;
    Unreached unreached;
    std::vector<channel::Reply> replies;
    std::unique_ptr<SingleInstance> held;
};
// Hands the requests to the running Brevant in order, all within one deadline. With
// none running, one is started (when startOne) as a program of its own and asked again
// until it answers; this start never becomes it (it would hold the caller). Nothing
// is said here: the command tells its user what became of the requests.
HandedOver handOver(const std::vector<channel::Request>& requests, const Start& start,
                    bool startOne);

// Runs a handler on the window's thread, as the desktop's event loop does.
using Dispatch = std::function<void(const std::function<void()>& handler)>;

// The holder's answer to a later start's request, its handlers run through dispatch.
// Nothing is shown for it: the start that asked tells its own user.
channel::Reply answerLaterStart(const channel::Request& request, const Program& program,
                                const Dispatch& dispatch);

}  // namespace platform
