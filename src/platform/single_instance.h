// One running program per settings store: the first start holds the store for
// its whole run; a later start on the same store asks it to come forward and
// ends. One implementation per operating system (posix/, win32/).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class SingleInstance {
public:
    enum class Outcome {
        Holder,          // this run holds the store
        BroughtForward,  // another run holds it and answered: it comes forward
        NoAnswer,        // another run holds it but did not answer in time
    };

    // Claims the store (named by its identity, store_file::identity) for this run, or
    // asks the run that holds it to come forward, waiting at most `wait` for its answer.
    // A holder that ended in any way, even killed, holds nothing.
    static std::unique_ptr<SingleInstance> claim(const std::filesystem::path& store,
                                                 std::chrono::milliseconds wait);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Outcome outcome() const { return outcome_; }
    // The holder's process id when known (for messages), else 0.
    long holderProcess() const { return holderPid_; }

    // Holder only: a descriptor that becomes readable when a later start asks; -1 when
    // later starts cannot reach this run.
    int requestDescriptor() const { return listenFd_; }
    // Holder only: answers the later starts that have asked; returns how many asked to
    // come forward. Never blocks for long.
    int takeRequests();

private:
    SingleInstance() = default;

    Outcome outcome_ = Outcome::Holder;
    long holderPid_ = 0;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::string socketPath_;
};

}  // namespace platform
