// One run per store on Linux: every start that would write one store meets the
// same lock, whatever its environment and whatever name it reaches the store's
// folder by (even before the folder exists); a request whose caller gave up is
// never carried out; a store folder open to other users is refused.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/startup/single_instance.h"
#include "platform/startup/start_up.h"
#include "platform/store/store_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Plays the holder's window thread: answers every request that its caller still waits for.
class Answering {
public:
    explicit Answering(SingleInstance& holder)
        : thread_([this, &holder] {
              while (!stop_) {
                  pollfd p{holder.requestsWaiting(), POLLIN, 0};
                  if (::poll(&p, 1, 20) > 0)
                      holder.answerRequests([this](const auto& r) {
                          return channel::Reply{take(r), {}};
                      });
              }
          }) {}
    ~Answering() {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::string> texts() {
        std::lock_guard<std::mutex> hold(mutex_);
        return texts_;
    }

private:
    channel::Answer take(const channel::Request& request) {
        std::lock_guard<std::mutex> hold(mutex_);
        if (request.kind == channel::Request::Kind::ComeForward)
            return channel::Answer::ComingForward;
        texts_.push_back(request.text);
        return channel::Answer::Added;
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::thread thread_;
};

class SingleInstancePosix : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "brevant-instance-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        if (const char* xdg = std::getenv("XDG_RUNTIME_DIR")) runtime_ = xdg;
        // Runtime folders as a session makes them: private to the user.
        for (const char* name : {"runtime-a", "runtime-b"}) {
            fs::create_directory(dir_ / name);
            ::chmod((dir_ / name).c_str(), 0700);
        }
    }
    void TearDown() override {
        if (runtime_)
            ::setenv("XDG_RUNTIME_DIR", runtime_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        fs::permissions(dir_ / "open", fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }

    void useRuntime(const std::string& name) {
        if (name.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", (dir_ / name).c_str(), 1);
    }

    // A start on store, as the program makes it: the holder, or nullptr with what it said.
    // A start with a text to add hands it to the running Brevant (none is started here);
    // the holder only when none runs.
    std::unique_ptr<SingleInstance> start(const fs::path& store, const std::string& adding = "") {
        said_.clear();
        const auto keep = [this](const std::string& text) { said_ += text + "\n"; };
        const auto explain = [this](const std::string& printed, const std::string&) {
            said_ += printed;
        };
        // A start with a request never becomes the holder; none is started here.
        const StartProgram noStart = [] { return std::string("not started in this test"); };
        status_ = -1;
        const Start starting{Voice{keep, keep, keep, explain, {}, {}}, store, noStart};
        if (!adding.empty()) {
            HandedOver handed = handOver({{channel::Request::Kind::Add, adding}}, starting, false);
            const bool added = handed.result == HandedOver::Result::Answered &&
                               handed.replies.size() == 1 &&
                               handed.replies[0].answer == channel::Answer::Added;
            status_ = added ? 0 : 1;
            if (added) said_ += "The text was added.\n";
            return std::move(handed.held);
        }
        // A plain start, with words of its own for the program's.
        static const Command run{
            .action = CommandLine::Action::Run,
            .tellSecondStart = [](const Unreached* why, const std::string&, const Voice& voice) {
                voice.say(why == nullptr ? "brought forward" : "not reached");
                return why == nullptr ? 0 : 1;
            }};
        const Asked asked{CommandLine{}, &run, std::nullopt};
        return claimStore(asked, starting, status_);
    }

    fs::path dir_;
    std::optional<std::string> runtime_;
    std::string said_;
    int status_ = -1;
};

TEST_F(SingleInstancePosix, EveryEnvironmentMeetsTheSameLock) {
    struct Case {
        const char* first;  // XDG_RUNTIME_DIR of the first start ("": not set)
        const char* later;
    };
    for (const Case c :
         {Case{"runtime-a", ""}, Case{"", "runtime-a"}, Case{"runtime-a", "runtime-b"}}) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.later);
        const fs::path store =
            dir_ / (std::string("env-") + c.first + "-" + c.later) / "Brevant.conf";
        useRuntime(c.first);
        const auto holder = start(store);
        ASSERT_TRUE(holder) << said_;
        Answering answering(*holder);

        useRuntime(c.later);
        EXPECT_FALSE(start(store, "http://later.example/")) << "a second holder on one store";
        EXPECT_EQ(status_, 0) << said_;
        EXPECT_NE(said_.find("was added"), std::string::npos) << said_;
        EXPECT_EQ(answering.texts(), std::vector<std::string>{"http://later.example/"});
    }
}

TEST_F(SingleInstancePosix, EveryNameOfTheFolderMeetsTheSameLockBeforeTheFirstSave) {
    fs::create_directories(dir_ / "home/config");
    fs::create_directory_symlink(dir_ / "home", dir_ / "home-link");
    struct Case {
        fs::path first, later;
    };
    // The store's folder missing, then the config folder above it missing too.
    for (const Case& c : {Case{dir_ / "home-link/config/Brevant/Brevant.conf",
                               dir_ / "home/config/Brevant/Brevant.conf"},
                          Case{dir_ / "home/fresh/Brevant/Brevant.conf",
                               dir_ / "home-link/fresh/Brevant/Brevant.conf"}}) {
        SCOPED_TRACE(c.first.string() + " then " + c.later.string());
        ASSERT_FALSE(fs::exists(c.later.parent_path()));
        const auto holder = start(c.first);
        ASSERT_TRUE(holder) << said_;
        Answering answering(*holder);
        EXPECT_FALSE(start(c.later)) << "a second holder on one store";
        EXPECT_EQ(status_, 0) << said_;
        EXPECT_NE(said_.find("brought forward"), std::string::npos) << said_;
    }
}

TEST_F(SingleInstancePosix, ARequestItsCallerGaveUpOnIsNeverCarriedOut) {
    const file_system::Path store = store_file::identity(dir_ / "Brevant.conf");
    const auto holder = SingleInstance::claim(store, {}, 1s);
    ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);

    // The holder's window thread is busy: the caller gives up at its deadline.
    const auto later =
        SingleInstance::claim(store, {channel::Request::Kind::Add, "http://late.example/"}, 300ms);
    EXPECT_EQ(later->outcome(), SingleInstance::Outcome::NoAnswer);
    EXPECT_EQ(later->holderProcess(), static_cast<long>(::getpid()));

    // When the window thread comes to it, the request is dropped.
    pollfd p{holder->requestsWaiting(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1) << "the request never reached the window thread";
    int carriedOut = 0;
    holder->answerRequests([&](const channel::Request&) {
        ++carriedOut;
        return channel::Reply{channel::Answer::Added, {}};
    });
    EXPECT_EQ(carriedOut, 0);

    // A caller that still waits is answered; so the retry adds the text once.
    Answering answering(*holder);
    const auto retry =
        SingleInstance::claim(store, {channel::Request::Kind::Add, "http://late.example/"}, 2s);
    EXPECT_EQ(retry->outcome(), SingleInstance::Outcome::Answered);
    EXPECT_EQ(retry->answer(), channel::Answer::Added);
    EXPECT_EQ(answering.texts(), std::vector<std::string>{"http://late.example/"});
}

TEST_F(SingleInstancePosix, AnEndedHolderHoldsNothing) {
    const file_system::Path store = store_file::identity(dir_ / "Brevant.conf");
    SingleInstance::claim(store, {}, 1s).reset();
    EXPECT_EQ(SingleInstance::claim(store, {}, 300ms)->outcome(), SingleInstance::Outcome::Holder);
}

TEST_F(SingleInstancePosix, AStoreFolderOpenToOthersIsRefused) {
    fs::create_directory(dir_ / "open");
    ::chmod((dir_ / "open").c_str(), 0777);
    for (const char* runtime : {"runtime-a", ""}) {
        useRuntime(runtime);
        const auto refused = SingleInstance::claim(dir_ / "open/Brevant.conf", {}, 300ms);
        EXPECT_EQ(refused->outcome(), SingleInstance::Outcome::Refused);
        EXPECT_NE(refused->refusal().find("open to other users"), std::string::npos)
            << refused->refusal();
    }
}

}  // namespace
}  // namespace platform

#endif
