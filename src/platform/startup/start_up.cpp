#include "platform/startup/start_up.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/forms/runtime.h"
#include "platform/store/store_file.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kAnswerWait = std::chrono::seconds(5);

std::string shownName(const file_system::Path& store) {
    return store.text();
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

}  // namespace

Asked readArguments(const std::vector<std::string>& arguments, Commands commands,
                    const Voice& voice) {
    Asked asked{readCommandLine(arguments, commands), nullptr, std::nullopt};
    if (asked.line.action == CommandLine::Action::Wrong) {
        voice.complain(asked.line.problem);
        asked.exitStatus = 2;
        return asked;
    }
    asked.command = commandOf(asked.line.action, commands);
    if (asked.command != nullptr && asked.command->beforeDesktop && asked.command->run != nullptr)
        asked.exitStatus = asked.command->run(asked.line, Start{voice, {}, nullptr});
    return asked;
}

HandedOver handOver(const std::vector<channel::Request>& requests, const Start& start,
                    bool startOne, std::string_view nothingDone) {
    // The lock lies in the store's folder: made first, as for any start.
    store_file::makeFolderFor(start.store);
    const file_system::Path identity = store_file::identity(start.store);
    const std::string shown = shownName(start.store);
    const Voice& voice = start.voice;
    const Clock::time_point deadline = Clock::now() + kAnswerWait;
    bool started = false;
    HandedOver handed;
    for (const channel::Request& request : requests) {
        std::unique_ptr<SingleInstance> instance;
        for (;;) {
            const auto left = std::max(
                std::chrono::milliseconds(0),
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
            instance = SingleInstance::claim(identity, request, left);
            if (instance->outcome() != SingleInstance::Outcome::Holder) break;
            if (!startOne) {
                handed.result = HandedOver::Result::NoneRunning;
                handed.held = std::move(instance);
                return handed;
            }
            instance.reset();  // the store goes back at once, for the Brevant that is starting
            if (!started) {
                if (const std::string why = start.startProgram(); !why.empty()) {
                    voice.complain("brevant: Brevant could not be started (" + why + "); " +
                                   std::string(nothingDone) + ".");
                    return handed;
                }
                started = true;
            }
            if (Clock::now() >= deadline) {
                voice.complain("brevant: Brevant was started but did not answer within " +
                               std::to_string(kAnswerWait.count()) + " seconds; " +
                               std::string(nothingDone) + ".");
                return handed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        switch (instance->outcome()) {
            case SingleInstance::Outcome::Holder:
            case SingleInstance::Outcome::Answered:
                handed.replies.push_back(instance->reply());
                break;
            case SingleInstance::Outcome::NoAnswer:
                tellNoAnswer(*instance, shown, voice);
                return handed;
            case SingleInstance::Outcome::Refused:
                tellRefused(*instance, shown, voice);
                return handed;
        }
    }
    handed.result = HandedOver::Result::Answered;
    return handed;
}

std::unique_ptr<SingleInstance> claimStore(const Asked& asked, const Start& start, int& status) {
    if (asked.command != nullptr && asked.command->run != nullptr) {
        status = asked.command->run(asked.line, start);
        return nullptr;
    }
    // Every way of naming the store's folder leads to one lock in it, even before the
    // first save: the folder is made first.
    store_file::makeFolderFor(start.store);
    std::unique_ptr<SingleInstance> instance =
        SingleInstance::claim(store_file::identity(start.store), channel::Request{}, kAnswerWait);
    const std::string shown = shownName(start.store);
    const Voice& voice = start.voice;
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

channel::Reply answerLaterStart(const channel::Request& request, Runtime& runtime,
                                const Program& program) {
    if (request.kind == channel::Request::Kind::ComeForward) {
        runtime.dispatch(program.comeForward);
        return {channel::Answer::ComingForward, {}};
    }
    channel::Reply reply{channel::Answer::Error, {}};
    if (program.answer) runtime.dispatch([&] { reply = program.answer(request); });
    return reply;
}

}  // namespace platform
