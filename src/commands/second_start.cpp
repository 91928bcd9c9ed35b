// What a start says when another Brevant holds its store: the one line of a plain
// start that brought it forward, and the lines of every start that could not reach it.
#include <string>

#include "commands/commands.h"
#include "platform/startup/start_up.h"

namespace commands {

using platform::Unreached;

int tellUnreached(const Unreached& why, std::string_view nothingDone,
                  const platform::Voice& voice) {
    const std::string waited = std::to_string(why.waitSeconds) + " seconds";
    switch (why.why) {
        case Unreached::Why::NotUnderstood:
            voice.complain("brevant: the Brevant running with " + why.store +
                           " did not understand the request; nothing changed.");
            break;
        case Unreached::Why::NoAnswer:
            voice.complain("brevant: Brevant is already running with " + why.store + " (process " +
                           std::to_string(why.holderProcess) + ") but did not answer within " +
                           waited +
                           "; end that process, or try again (ending it loses the rows it has "
                           "not saved).");
            break;
        case Unreached::Why::Unfinished:
            voice.complain("brevant: the Brevant running with " + why.store + " (process " +
                           std::to_string(why.holderProcess) +
                           ") took the request but had not carried it out after a minute; it "
                           "may still do so.");
            break;
        case Unreached::Why::Refused:
            // A command's call ends with its line, never waiting on a box.
            voice.complain("brevant: Brevant cannot make sure that it is the only copy using " +
                           why.store + ": " + why.reason + "; " + std::string(nothingDone) + ".");
            break;
        case Unreached::Why::NotStarted:
            voice.complain("brevant: Brevant could not be started (" + why.reason + "); " +
                           std::string(nothingDone) + ".");
            break;
        case Unreached::Why::StartedSilent:
            voice.complain("brevant: Brevant was started but did not answer within " + waited +
                           "; " + std::string(nothingDone) + ".");
            break;
    }
    return 1;
}

int tellSecondStart(const Unreached* why, const std::string& store, const platform::Voice& voice) {
    // A plain start may have no terminal to print to: its refusal is shown in a box too.
    if (why != nullptr && why->why == Unreached::Why::Refused) {
        voice.refuse("Brevant cannot make sure that it is the only copy using " + why->store +
                     ": " + why->reason + ". It did not start, so that no list is lost.");
        return 1;
    }
    if (why != nullptr) return tellUnreached(*why, "nothing changed", voice);
    voice.say("Brevant is already running with " + store + "; it was brought forward.");
    return 0;
}

}  // namespace commands
