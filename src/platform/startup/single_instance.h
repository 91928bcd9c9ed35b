// One running program per settings store: the first start holds the store for
// its whole run; a later start on the same store hands its request (come
// forward, add a text) to the holder and ends. One implementation per operating
// system (posix/, windows/); what a start does with the outcome is start_up.*.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/startup/instance_channel.h"
#include "platform/store/path.h"

namespace platform {

class SingleInstance {
public:
    enum class Outcome {
        Holder,    // this run holds the store
        Answered,  // another run holds it and answered the request: answer()
        NoAnswer,  // another run holds it but did not answer in time: nothing was done
        // Another run holds it and took the request, but had not carried it out when
        // this start stopped waiting: it may still be carried out.
        Unfinished,
        Refused,  // nothing can make sure that this run is the only one: refusal()
    };

    // Claims the store (named by its identity, store_file::identity) for this run, or
    // hands `request` to the run that holds it; claim, asking and answer all end
    // within `wait`, unless the holder has begun to carry the request out: the start
    // then waits for its answer (up to a minute), so that a request is never carried
    // out for a start told that it was not. A holder that ended in any way, even
    // killed, holds nothing.
    static std::unique_ptr<SingleInstance> claim(const file_system::Path& store,
                                                 const channel::Request& request,
                                                 std::chrono::milliseconds wait);

    // How long a start waits for a request that the holder has begun to carry out.
    static constexpr std::chrono::seconds kCarryingOutWait{60};

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Outcome outcome() const { return outcome_; }
    // The answer: its word, and the body it carries (an import's counts, the rows).
    const channel::Reply& reply() const { return reply_; }
    // Why the store cannot be guarded (Refused).
    const std::string& refusal() const { return refusal_; }
    // The holder's process id when known (for messages), else 0.
    long holderProcess() const { return holderProcess_; }

    using Handler = std::function<channel::Reply(const channel::Request&)>;

    // Holder only. Requests of later starts are received away from the window's
    // thread; this is what the event loop watches: a handle that turns readable when
    // requests wait, or -1 where they arrive as window messages (Windows).
    int requestsWaiting() const;
    // Holder only, on the window's thread: answers each waiting request with handle's
    // answer. Never blocks.
    void answerRequests(const Handler& handle);
    // Holder only: answers a request that arrived whole by another way (a window
    // message), carrying it out only when stillWaits() confirms that the start that
    // asked will hear the answer (none when it will not: nothing was done).
    std::optional<channel::Reply> answerRequest(std::string_view received,
                                                const std::function<bool()>& stillWaits,
                                                const Handler& handle);

private:
    struct Channel;  // the holder's claim and receiver, per system

    SingleInstance();

    Outcome outcome_ = Outcome::Holder;
    channel::Reply reply_;
    std::string refusal_;
    long holderProcess_ = 0;
    std::unique_ptr<Channel> channel_;
};

}  // namespace platform
