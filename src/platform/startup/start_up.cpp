#include "platform/startup/start_up.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/store/store_file.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kAnswerWait = std::chrono::seconds(5);
// A Brevant this start had to start itself loads its toolkit from cold first, which a
// busy machine can stretch well past kAnswerWait: it has this long from its start.
constexpr auto kStartedAnswerWait = std::chrono::seconds(20);

std::string shownName(const file_system::Path& store) {
    return store.text();
}

Unreached unreached(Unreached::Why why, const std::string& shown) {
    return {why, shown, 0, {}, int(kAnswerWait.count())};
}

// Why the store's holder, as the claim found it, did not answer.
Unreached unanswered(const SingleInstance& instance, const std::string& shown) {
    Unreached result = unreached(Unreached::Why::NoAnswer, shown);
    if (instance.outcome() == SingleInstance::Outcome::Refused) {
        result.why = Unreached::Why::Refused;
        result.reason = instance.refusal();
    } else if (instance.outcome() == SingleInstance::Outcome::Unfinished) {
        result.why = Unreached::Why::Unfinished;
    }
    result.holderProcess = instance.holderProcess();
    return result;
}

}  // namespace

Asked readArguments(const std::vector<std::string>& arguments, Commands commands,
                    const Voice& voice) {
    Asked asked{readCommandLine(arguments, commands), nullptr, std::nullopt};
    if (asked.line.command == nullptr) {
        voice.complain(asked.line.problem);
        asked.exitStatus = 2;
        return asked;
    }
    asked.command = asked.line.command;
    if (asked.command != nullptr && asked.command->beforeDesktop && asked.command->run != nullptr)
        asked.exitStatus = asked.command->run(asked.line, Start{voice, {}, nullptr});
    return asked;
}

HandedOver handOver(const std::vector<channel::Request>& requests, const Start& start,
                    bool startOne) {
    const file_system::Path identity = store_file::identity(start.store);
    const std::string shown = shownName(start.store);
    Clock::time_point deadline = Clock::now() + kAnswerWait;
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
                if (std::string why = start.startProgram(); !why.empty()) {
                    handed.unreached = unreached(Unreached::Why::NotStarted, shown);
                    handed.unreached.reason = std::move(why);
                    return handed;
                }
                started = true;
                deadline = std::max(deadline, Clock::now() + kStartedAnswerWait);
            }
            if (Clock::now() >= deadline) {
                handed.unreached = unreached(Unreached::Why::StartedSilent, shown);
                handed.unreached.waitSeconds = int(kStartedAnswerWait.count());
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
            case SingleInstance::Outcome::Unfinished:
            case SingleInstance::Outcome::Refused:
                handed.unreached = unanswered(*instance, shown);
                return handed;
        }
    }
    handed.result = HandedOver::Result::Answered;
    return handed;
}

std::unique_ptr<SingleInstance> runCommandOrClaim(const Asked& asked, const Start& start,
                                                  int& status) {
    if (asked.command != nullptr && asked.command->run != nullptr) {
        status = asked.command->run(asked.line, start);
        return nullptr;
    }
    std::unique_ptr<SingleInstance> instance =
        SingleInstance::claim(store_file::identity(start.store), channel::Request{}, kAnswerWait);
    if (instance->outcome() == SingleInstance::Outcome::Holder) return instance;
    // The program says what became of this start (the Run command's words).
    const auto tell = [&](const Unreached* why) {
        const bool told = asked.command != nullptr && asked.command->tellSecondStart != nullptr;
        return told ? asked.command->tellSecondStart(why, shownName(start.store), start.voice)
                    : (why == nullptr ? 0 : 1);
    };
    if (instance->outcome() == SingleInstance::Outcome::Answered) {
        if (instance->reply().word == channel::kComeForward) {
            status = tell(nullptr);
        } else {
            const Unreached misunderstood =
                unreached(Unreached::Why::NotUnderstood, shownName(start.store));
            status = tell(&misunderstood);
        }
        return nullptr;
    }
    const Unreached why = unanswered(*instance, shownName(start.store));
    status = tell(&why);
    return nullptr;
}

channel::Reply answerLaterStart(const channel::Request& request, const Program& program,
                                const Dispatch& dispatch) {
    if (request.verb == channel::kComeForward) {
        dispatch(program.comeForward);
        return {std::string(channel::kComeForward), std::nullopt};
    }
    channel::Reply reply;  // "error" when the program has no answer
    if (program.answer) dispatch([&] { reply = program.answer(request); });
    return reply;
}

}  // namespace platform
