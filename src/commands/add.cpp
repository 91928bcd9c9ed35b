// --add TEXT, and addresses given without an option: each text goes into the running
// Brevant's list as a drop of it would (bookmarks/bookmark_list.h), starting one when none
// runs; one line tells what became of them all.
#include <string_view>

#include "bookmarks/saved_list.h"
#include "commands/commands.h"
#include "platform/launch/launch_rule.h"
#include "platform/startup/start_up.h"
#include "platform/store/file_system.h"

namespace commands {
namespace {

using platform::channel::Reply;
using platform::channel::Request;

// The running Brevant's answers to an added text.
constexpr std::string_view kAdded = "added", kListFull = "full", kNoText = "notext";

// The longest text the channel takes for --add; a text longer than a row is answered
// "error".
constexpr std::size_t kLongestAddRequest = 1024 * 1024;
static_assert(kLongestAddedText <= kLongestAddRequest);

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
    void count(const Reply& reply) {
        if (!understood(add, reply)) {
            ++misunderstood;
        } else if (reply.word == kAdded) {
            ++added;
        } else if (reply.word == kListFull) {
            ++full;
        } else if (reply.word == kNoText) {
            ++empty;
        } else {
            ++misunderstood;
        }
    }
};

// What a start that handed its texts over prints (one line), and its exit status.
int tellAdded(const Tally& tally, std::size_t texts, const std::string& store, bool intoSavedList,
              const platform::Voice& voice) {
    const std::string running = "the Brevant running with " + store;
    const std::string named = intoSavedList ? "the saved list " + store + " (no Brevant is running)"
                                            : "the list of " + running;
    if (tally.added == texts) {
        const std::string list = intoSavedList ? std::string(kIntoSavedList) : "the list";
        voice.say(texts == 1
                      ? "The text was added to " + list + "."
                      : "The " + std::to_string(texts) + " texts were added to " + list + ".");
        return 0;
    }
    if (tally.full == texts) {
        voice.complain("brevant: nothing was added: " + named + " is full (sixty items).");
    } else if (tally.empty == texts) {
        voice.complain(texts == 1 ? "brevant: nothing was added: the text is empty."
                                  : "brevant: nothing was added: the texts are empty.");
    } else if (tally.misunderstood == texts) {
        voice.complain("brevant: " + running + " did not understand the request; nothing changed.");
    } else {
        std::string line = "brevant: " + std::to_string(tally.added) + " of " +
                           std::to_string(texts) + " texts " + was(tally.added) + " added to " +
                           named;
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
    for (const std::string& text : line.texts)
        requests.push_back({std::string(add.request.verb), text});
    const Handed handed = handOverOrSave(requests, start);
    if (handed.over.result != platform::HandedOver::Result::Answered)
        return tellNotDone(handed, "nothing was added", start.voice);
    Tally tally;
    for (const Reply& reply : handed.over.replies) tally.count(reply);
    return tellAdded(tally, requests.size(), start.store.text(), handed.intoSavedList, start.voice);
}

Reply answerAdd(const std::string& text, std::vector<std::string>& rows) {
    using bookmarks::Taken;
    switch (bookmarks::placeRow(rows, text)) {
        case Taken::Added: return {std::string(kAdded), std::nullopt};
        case Taken::ListFull: return {std::string(kListFull), std::nullopt};
        case Taken::NoText: break;
        // Not from a start: it hands over no text longer than a row.
        case Taken::TooLong: return {};
    }
    return {std::string(kNoText), std::nullopt};
}

}  // namespace

const Command add{
    .longName = "--add",
    .value = "TEXT",
    .missing = "--add needs a text to add",
    .help = {{"--add TEXT",
              "add TEXT to the running Brevant's list as if it had been dropped on it; nothing "
              "is saved until \"Save List\""}},
    .check = checkLength,
    .run = handTexts,
    .request = {.verb = "add", .body = true, .longest = kLongestAddRequest, .answer = answerAdd},
};

// Its texts go as --add's requests.
const Command addresses{
    .help = {{"--", "what follows are addresses, even those that begin with \"-\""}},
    .operand = addressOf,
    .check = checkLength,
    .run = handTexts,
};

}  // namespace commands
