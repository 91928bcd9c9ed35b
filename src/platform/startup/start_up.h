// The steps of a start that every desktop takes alike: reading the command line,
// making sure that this run is the only one on its store (or handing this start's
// request to the one that is), and answering the requests of later starts. Each
// desktop brings only what is its own: how it speaks, and how it runs work later.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/startup/command_line.h"
#include "platform/startup/desktop.h"
#include "platform/startup/single_instance.h"

namespace platform {

class Runtime;

// How a start speaks before and beside its windows.
struct Voice {
    std::function<void(const std::string&)> say;       // a line for the user (standard output)
    std::function<void(const std::string&)> complain;  // a line on what went wrong (standard error)
    std::function<void(const std::string&)> refuse;    // the line and a message box: no start
    std::function<void(const std::string&)> note;      // a line for a console only, if any
};

// Runs work once the event loop is back, after the current event.
using Later = std::function<void(std::function<void()>)>;

// Before the desktop opens: what the command line asks. A start that ends here
// (--help, --version, a usage error) gets its exit status.
struct Asked {
    CommandLine line;
    std::optional<int> exitStatus;
};
Asked readArguments(const std::vector<std::string>& arguments, const Voice& voice);

// One run per store: the holder when this run is to go on; else nullptr, and
// `status` is this start's exit status after it has said what happened.
std::unique_ptr<SingleInstance> claimStore(const CommandLine& line,
                                           const std::filesystem::path& store, const Voice& voice,
                                           int& status);

// The holder, once the program has started: what a start that became the holder
// with --add asked for.
void takeOwnRequest(const CommandLine& line, Runtime& runtime, const Program& program,
                    const Voice& voice, const Later& later);

// The holder's answer to a later start's request. What the program has to tell
// the user about it runs later, so the asker has its answer first.
channel::Answer answerLaterStart(const channel::Request& request, Runtime& runtime,
                                 const Program& program, const Later& later);

}  // namespace platform
