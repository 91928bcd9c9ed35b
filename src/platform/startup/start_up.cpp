#include "platform/startup/start_up.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/forms/runtime.h"
#include "platform/store/file_system.h"
#include "platform/store/store_file.h"
#include "platform/startup/autostart.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kAnswerWait = std::chrono::seconds(5);

channel::Answer answerOf(Taken taken) {
    switch (taken) {
        case Taken::Added: return channel::Answer::Added;
        case Taken::ListFull: return channel::Answer::ListFull;
        case Taken::NoText: break;
    }
    return channel::Answer::NoText;
}

const char* was(std::size_t n) {
    return n == 1 ? "was" : "were";
}

// What the running Brevant answered to a start's texts, in order.
struct Tally {
    std::size_t added = 0, full = 0, empty = 0, misunderstood = 0;
    void count(channel::Answer answer) {
        switch (answer) {
            case channel::Answer::Added: ++added; break;
            case channel::Answer::ListFull: ++full; break;
            case channel::Answer::NoText: ++empty; break;
            case channel::Answer::ComingForward:
            case channel::Answer::Error: ++misunderstood; break;
        }
    }
};

// What a start that handed its texts over prints (one line), and its exit status.
int tellAdded(const Tally& tally, std::size_t texts, const std::string& running,
              const Voice& voice) {
    if (tally.added == texts) {
        voice.say(texts == 1 ? "The text was added to the list of " + running + "."
                             : "The " + std::to_string(texts) +
                                   " texts were added to the list of " + running + ".");
        return 0;
    }
    if (tally.full == texts) {
        voice.complain("brevant: nothing was added: the list of " + running +
                       " is full (sixty items).");
    } else if (tally.empty == texts) {
        voice.complain(texts == 1 ? "brevant: nothing was added: the text is empty."
                                  : "brevant: nothing was added: the texts are empty.");
    } else if (tally.misunderstood == texts) {
        voice.complain("brevant: " + running + " did not understand the request; nothing changed.");
    } else {
        std::string line = "brevant: " + std::to_string(tally.added) + " of " +
                           std::to_string(texts) + " texts " + was(tally.added) +
                           " added to the list of " + running;
        if (tally.full > 0)
            line += "; " + std::to_string(tally.full) + " " + was(tally.full) +
                    " not: the list is full (sixty items)";
        if (tally.empty > 0)
            line += "; " + std::to_string(tally.empty) + " " + was(tally.empty) + " empty";
        if (tally.misunderstood > 0)
            line += "; " + std::to_string(tally.misunderstood) + " " + was(tally.misunderstood) +
                    " not understood";
        voice.complain(line + ".");
    }
    return 1;
}

std::string shownName(const std::filesystem::path& store) {
    const std::u8string name = store.u8string();
    return std::string(name.begin(), name.end());
}

// The line of a start whose holder did not answer in time.
void tellNoAnswer(const SingleInstance& instance, const std::string& shown, const Voice& voice) {
    voice.complain("brevant: Brevant is already running with " + shown + " (process " +
                   std::to_string(instance.holderProcess()) + ") but did not answer within " +
                   std::to_string(kAnswerWait.count()) +
                   " seconds; end that process, or try again (ending it loses the rows it has "
                   "not saved).");
}

void tellRefused(const SingleInstance& instance, const std::string& shown, const Voice& voice) {
    voice.refuse("Brevant cannot make sure that it is the only copy using " + shown + ": " +
                 instance.refusal() + ". It did not start, so that no list is lost.");
}

// A start with requests: each goes to the running Brevant in order, all within one
// deadline. With none running, one is started, as a program of its own, and asked
// again until it answers; this start never becomes it (it would hold the caller).
int handOver(const std::vector<channel::Request>& requests, const std::filesystem::path& store,
             const Voice& voice, const StartProgram& startProgram) {
    // The lock lies in the store's folder: made first, as for any start.
    store_file::makeFolderFor(store);
    const std::filesystem::path identity = store_file::identity(store);
    const std::string shown = shownName(store);
    const Clock::time_point deadline = Clock::now() + kAnswerWait;
    bool started = false;
    Tally tally;
    for (const channel::Request& request : requests) {
        std::unique_ptr<SingleInstance> instance;
        for (;;) {
            const auto left = std::max(
                std::chrono::milliseconds(0),
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
            instance = SingleInstance::claim(identity, request, left);
            if (instance->outcome() != SingleInstance::Outcome::Holder) break;
            instance.reset();  // the store goes back at once, for the Brevant that is starting
            if (!started) {
                if (const std::string why = startProgram(); !why.empty()) {
                    voice.complain("brevant: Brevant could not be started (" + why +
                                   "); nothing was added.");
                    return 1;
                }
                started = true;
            }
            if (Clock::now() >= deadline) {
                voice.complain("brevant: Brevant was started but did not answer within " +
                               std::to_string(kAnswerWait.count()) +
                               " seconds; nothing was added.");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        switch (instance->outcome()) {
            case SingleInstance::Outcome::Holder:
            case SingleInstance::Outcome::Answered: tally.count(instance->answer()); break;
            case SingleInstance::Outcome::NoAnswer: tellNoAnswer(*instance, shown, voice); return 1;
            case SingleInstance::Outcome::Refused: tellRefused(*instance, shown, voice); return 1;
        }
    }
    return tellAdded(tally, requests.size(), "the Brevant running with " + shown, voice);
}

// Where this copy keeps its list, for --help: the file itself, and the rule that chose it.
// In a box a paragraph is one line, which the box wraps.
std::string whereTheListIs(HelpLayout layout) {
    const std::string store = file_system::pathText(store_file::defaultPath("Brevant"));
    const bool box = layout == HelpLayout::Box;
    const std::string space = box ? " " : "\n";
    if (store_file::portable())
        return "\nThe list is kept beside the program, as a file named \"portable\"" + space +
               "lies there:\n  " + store + "\n";
    return "\nThe list is kept in\n  " + store +
           "\nA copy started from a folder that holds a file named \"portable\" keeps" + space +
           "its list in that folder instead, as Brevant.conf.\n";
}

// --autostart: the start at sign-in turned on or off, or told; one line, and the
// exit status.
int setAutostart(CommandLine::Autostart asked, const Voice& voice) {
    switch (asked) {
        case CommandLine::Autostart::Status: {
            const autostart::Status status = autostart::status();
            voice.say(status.on               ? "on"
                      : status.reason.empty() ? "off"
                                              : "off (" + status.reason + ")");
            return 0;
        }
        case CommandLine::Autostart::On: {
            const autostart::Outcome outcome = autostart::turnOn();
            if (!outcome.done) {
                voice.complain("brevant: could not set Brevant to start when you sign in (" +
                               outcome.where + "): " + outcome.reason);
                return 1;
            }
            voice.say("Brevant starts when you sign in (" + outcome.where + ").");
            return 0;
        }
        case CommandLine::Autostart::Off: {
            bool wasOn = false;
            const autostart::Outcome outcome = autostart::turnOff(wasOn);
            if (!outcome.done) {
                voice.complain("brevant: could not stop Brevant from starting when you sign in (" +
                               outcome.where + "): " + outcome.reason);
                return 1;
            }
            voice.say(wasOn ? "Brevant does not start when you sign in."
                            : "Brevant was not set to start when you sign in; nothing changed.");
            return 0;
        }
    }
    return 2;
}

}  // namespace

Asked readArguments(const std::vector<std::string>& arguments, const Voice& voice) {
    Asked asked{readCommandLine(arguments), std::nullopt};
    switch (asked.line.action) {
        case CommandLine::Action::Help:
            voice.explain(usageText(HelpLayout::Terminal) + whereTheListIs(HelpLayout::Terminal),
                          usageText(HelpLayout::Box) + whereTheListIs(HelpLayout::Box));
            asked.exitStatus = 0;
            break;
        case CommandLine::Action::Version:
            voice.say(versionText());
            asked.exitStatus = 0;
            break;
        case CommandLine::Action::Autostart:
            asked.exitStatus = setAutostart(asked.line.autostart, voice);
            break;
        case CommandLine::Action::Wrong:
            voice.complain(asked.line.problem);
            asked.exitStatus = 2;
            break;
        case CommandLine::Action::Run:
        case CommandLine::Action::Add: break;
    }
    return asked;
}

std::unique_ptr<SingleInstance> claimStore(const CommandLine& line,
                                           const std::filesystem::path& store, const Voice& voice,
                                           const StartProgram& startProgram, int& status) {
    if (line.action == CommandLine::Action::Add) {
        std::vector<channel::Request> requests;
        for (const std::string& text : line.texts)
            requests.push_back({channel::Request::Kind::Add, text});
        status = handOver(requests, store, voice, startProgram);
        return nullptr;
    }
    // Every way of naming the store's folder leads to one lock in it, even before the
    // first save: the folder is made first.
    store_file::makeFolderFor(store);
    std::unique_ptr<SingleInstance> instance =
        SingleInstance::claim(store_file::identity(store), channel::Request{}, kAnswerWait);
    const std::string shown = shownName(store);
    switch (instance->outcome()) {
        case SingleInstance::Outcome::Holder: return instance;
        case SingleInstance::Outcome::Answered:
            if (instance->answer() == channel::Answer::ComingForward) {
                voice.say("Brevant is already running with " + shown + "; it was brought forward.");
                status = 0;
            } else {
                voice.complain("brevant: the Brevant running with " + shown +
                               " did not understand the request; nothing changed.");
                status = 1;
            }
            break;
        case SingleInstance::Outcome::NoAnswer:
            tellNoAnswer(*instance, shown, voice);
            status = 1;
            break;
        case SingleInstance::Outcome::Refused:
            tellRefused(*instance, shown, voice);
            status = 1;
            break;
    }
    return nullptr;
}

channel::Answer answerLaterStart(const channel::Request& request, Runtime& runtime,
                                 const Program& program) {
    if (request.kind == channel::Request::Kind::Add) {
        Taken taken = Taken::NoText;
        runtime.dispatch([&] { taken = program.take(request.text); });
        return answerOf(taken);
    }
    runtime.dispatch(program.comeForward);
    return channel::Answer::ComingForward;
}

}  // namespace platform
