// The steps of a start that every desktop takes alike: reading the command line,
// making sure that this run is the only one on its store (or handing this start's
// requests to the one that is, starting it first when none runs), and answering
// the requests of later starts. Each desktop brings only what is its own: how it
// speaks, and how it starts a program of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/desktop.h"
#include "platform/single_instance.h"

namespace platform {

class Runtime;

// How a start speaks before and beside its windows.
struct Voice {
    std::function<void(const std::string&)> say;       // a line for the user (standard output)
    std::function<void(const std::string&)> complain;  // a line on what went wrong (standard error)
    std::function<void(const std::string&)> refuse;    // the line and a message box: no start
    // A long text for the user: as printed on a terminal, and as shown in a box where
    // there is no terminal to print to.
    std::function<void(const std::string& printed, const std::string& boxed)> explain;
};

// Starts this program again as a process of its own, with no argument, away from
// this one's terminal and process group. "" when it was started, else why not.
using StartProgram = std::function<std::string()>;

// Before the desktop opens: what the command line asks. A start that ends here
// (--help, --version, a usage error) gets its exit status.
struct Asked {
    CommandLine line;
    std::optional<int> exitStatus;
};
Asked readArguments(const std::vector<std::string>& arguments, const Voice& voice);

// One run per store: the holder when this run is to go on; else nullptr, and
// `status` is this start's exit status after it has said what happened. A start
// with requests (--add, addresses) never becomes the holder: with none running it
// starts one with startProgram and hands its requests to it.
std::unique_ptr<SingleInstance> claimStore(const CommandLine& line,
                                           const std::filesystem::path& store, const Voice& voice,
                                           const StartProgram& startProgram, int& status);

// The holder's answer to a later start's request. Nothing is shown for it: the
// start that asked tells its own user.
channel::Answer answerLaterStart(const channel::Request& request, Runtime& runtime,
                                 const Program& program);

}  // namespace platform
