// --add TEXT, and addresses given without an option: each text goes into the running
// Brevant's list as a drop of it would (bookmarks/bookmark_list.h), starting one when none
// runs; one line tells what became of them all.
#include <string_view>

#include "commands/commands.h"
#include "platform/launch/launch_rule.h"
#include "platform/startup/start_up.h"
#include "platform/store/file_system.h"

namespace commands {
namespace {

using platform::channel::Answer;
using platform::channel::Reply;
using platform::channel::Request;

// An address given as an argument: a file's path becomes its file:// address; an
// address (platform/launch/launch_rule.h) stays as it is.
std::string addressOf(const std::string& argument) {
    if (argument.empty() || platform::launch_rule::openedAddress(argument)) return argument;
    namespace os = platform::file_system;
    const os::Found found = os::lookAt(os::Path::fromText(argument));
    if (found.error != 0 || found.kind == os::Kind::Missing) return argument;
    return platform::fileAddress(argument);
}

std::string checkLength(const CommandLine& line) {
    for (const std::string& text : line.texts)
        if (text.size() > kLongestAddedText) return "a text to add is longer than 1 MB";
    return "";
}

const char* was(std::size_t n) {
    return n == 1 ? "was" : "were";
}

// What the running Brevant answered to a start's texts, in order.
struct Tally {
    std::size_t added = 0, full = 0, empty = 0, misunderstood = 0;
    void count(Answer answer) {
        switch (answer) {
            case Answer::Added: ++added; break;
            case Answer::ListFull: ++full; break;
            case Answer::NoText: ++empty; break;
            default: ++misunderstood; break;
        }
    }
};

// What a start that handed its texts over prints (one line), and its exit status.
int tellAdded(const Tally& tally, std::size_t texts, const std::string& running,
              const platform::Voice& voice) {
    if (tally.added == texts) {
        voice.say(texts == 1 ? "The text was added to the list."
                             : "The " + std::to_string(texts) + " texts were added to the list.");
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

int handTexts(const CommandLine& line, const platform::Start& start) {
    std::vector<Request> requests;
    for (const std::string& text : line.texts) requests.push_back({Request::Kind::Add, text});
    const platform::HandedOver handed = platform::handOver(requests, start, true);
    if (handed.result != platform::HandedOver::Result::Answered)
        return tellUnreached(handed.unreached, "nothing was added", start.voice);
    Tally tally;
    for (const Reply& reply : handed.replies) tally.count(reply.answer);
    return tellAdded(tally, requests.size(), "the Brevant running with " + start.store.text(),
                     start.voice);
}

}  // namespace

const Command add{
    .action = CommandLine::Action::Add,
    .longName = "--add",
    .value = "TEXT",
    .missing = "--add needs a text to add",
    .help = {{"--add TEXT",
              "add TEXT to the running Brevant's list as if it had been dropped on it; nothing "
              "is saved until \"Save List\""}},
    .check = checkLength,
    .run = handTexts,
};

const Command addresses{
    .action = CommandLine::Action::Add,
    .help = {{"--", "what follows are addresses, even those that begin with \"-\""}},
    .operand = addressOf,
    .check = checkLength,
    .run = handTexts,
};

Reply answerAdd(const std::string& text, bookmarks::BookmarkList& list) {
    switch (list.place(text)) {
        case platform::Taken::Added: return {Answer::Added, {}};
        case platform::Taken::ListFull: return {Answer::ListFull, {}};
        case platform::Taken::NoText: break;
        // Not from a start: it hands over no text longer than a row.
        case platform::Taken::TooLong: return {Answer::Error, {}};
    }
    return {Answer::NoText, {}};
}

}  // namespace commands
