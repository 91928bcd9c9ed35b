#include "platform/startup/start_up.h"

#include <chrono>

#include "platform/forms/runtime.h"
#include "platform/store/store_file.h"

namespace platform {
namespace {

constexpr auto kAnswerWait = std::chrono::seconds(5);

channel::Answer answerOf(Taken taken) {
    switch (taken) {
        case Taken::Added: return channel::Answer::Added;
        case Taken::ListFull: return channel::Answer::ListFull;
        case Taken::NoText: break;
    }
    return channel::Answer::NoText;
}

// Adds text as a drop would, without a word yet; what is to be told is told later.
Taken take(const std::string& text, Runtime& runtime, const Program& program, const Later& later) {
    Taken taken = Taken::NoText;
    runtime.dispatch([&] { taken = program.take(text); });
    if (program.tell)
        later([&runtime, &program, taken] { runtime.dispatch([&] { program.tell(taken); }); });
    return taken;
}

// What a start that handed its request over prints, and its exit status.
int tellAnswer(const CommandLine& line, channel::Answer answer, const std::string& store,
               const Voice& voice) {
    const bool adding = line.action == CommandLine::Action::Add;
    const std::string running = "the Brevant running with " + store;
    switch (answer) {
        case channel::Answer::ComingForward:
            if (adding) break;
            voice.say("Brevant is already running with " + store + "; it was brought forward.");
            return 0;
        case channel::Answer::Added:
            if (!adding) break;
            voice.say("The text was added to the list of " + running + ".");
            return 0;
        case channel::Answer::ListFull:
            if (!adding) break;
            voice.complain("brevant: nothing was added: the list of " + running +
                           " is full (sixty items).");
            return 1;
        case channel::Answer::NoText:
            if (!adding) break;
            voice.complain("brevant: nothing was added: the text is empty.");
            return 1;
        case channel::Answer::Error: break;
    }
    voice.complain("brevant: " + running + " did not understand the request; nothing changed.");
    return 1;
}

}  // namespace

Asked readArguments(const std::vector<std::string>& arguments, const Voice& voice) {
    Asked asked{readCommandLine(arguments), std::nullopt};
    switch (asked.line.action) {
        case CommandLine::Action::Help:
            voice.say(usageText());
            asked.exitStatus = 0;
            break;
        case CommandLine::Action::Version:
            voice.say(versionText());
            asked.exitStatus = 0;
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
                                           int& status) {
    channel::Request request;
    if (line.action == CommandLine::Action::Add) {
        request.kind = channel::Request::Kind::Add;
        request.text = line.text;
    }
    std::unique_ptr<SingleInstance> instance =
        SingleInstance::claim(store_file::identity(store), request, kAnswerWait);
    const std::u8string name = store.u8string();
    const std::string shown(name.begin(), name.end());
    switch (instance->outcome()) {
        case SingleInstance::Outcome::Holder: return instance;
        case SingleInstance::Outcome::Answered:
            status = tellAnswer(line, instance->answer(), shown, voice);
            break;
        case SingleInstance::Outcome::NoAnswer:
            voice.complain("brevant: Brevant is already running with " + shown + " (process " +
                           std::to_string(instance->holderProcess()) +
                           ") but did not answer within " + std::to_string(kAnswerWait.count()) +
                           " seconds; end that process, or try again.");
            status = 1;
            break;
        case SingleInstance::Outcome::Refused:
            voice.refuse("Brevant cannot make sure that it is the only copy using " + shown + ": " +
                         instance->refusal() + ". It did not start, so that no list is lost.");
            status = 1;
            break;
    }
    return nullptr;
}

void takeOwnRequest(const CommandLine& line, Runtime& runtime, const Program& program,
                    const Voice& voice, const Later& later) {
    if (line.action != CommandLine::Action::Add) return;
    switch (take(line.text, runtime, program, later)) {
        case Taken::Added: voice.note("Brevant started and added the text to its list."); break;
        case Taken::ListFull:
            voice.note("Brevant started; nothing was added: its list is full (sixty items).");
            break;
        case Taken::NoText:
            voice.note("Brevant started; nothing was added: the text is empty.");
            break;
    }
}

channel::Answer answerLaterStart(const channel::Request& request, Runtime& runtime,
                                 const Program& program, const Later& later) {
    if (request.kind == channel::Request::Kind::Add)
        return answerOf(take(request.text, runtime, program, later));
    runtime.dispatch(program.comeForward);
    return channel::Answer::ComingForward;
}

}  // namespace platform
