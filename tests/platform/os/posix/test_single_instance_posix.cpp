// One run per store on Linux: every start that would write one store meets the
// same claim, whatever its environment, whatever name it reaches the store's
// folder by (even before the folder exists or can be written), and whatever
// happens to the files of that folder; what a caller is told of its request
// agrees with what the holder did; a store folder others may write to is refused.
#ifndef _WIN32

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
    explicit Answering(SingleInstance& holder, std::chrono::milliseconds handling = {})
        : thread_([this, &holder, handling] {
              while (!stop_) {
                  pollfd p{holder.requestsWaiting(), POLLIN, 0};
                  if (::poll(&p, 1, 20) > 0)
                      holder.answerRequests([this, handling](const auto& r) {
                          std::this_thread::sleep_for(handling);
                          return channel::Reply{take(r), std::nullopt};
                      });
              }
          }) {}
    ~Answering() { finish(); }
    // Lets the holder finish what it is carrying out, then stops answering.
    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<std::string> texts() {
        std::lock_guard<std::mutex> hold(mutex_);
        return texts_;
    }

private:
    std::string take(const channel::Request& request) {
        std::lock_guard<std::mutex> hold(mutex_);
        if (request.verb == channel::kComeForward) return std::string(channel::kComeForward);
        texts_.push_back(request.body);
        return "added";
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
            HandedOver handed = handOver({{"add", adding}}, starting, false);
            const bool added = handed.result == HandedOver::Result::Answered &&
                               handed.replies.size() == 1 && handed.replies[0].word == "added";
            status_ = added ? 0 : 1;
            if (added) said_ += "The text was added.\n";
            return std::move(handed.held);
        }
        // A plain start, with words of its own for the program's.
        static const Command run{
            .tellSecondStart = [](const Unreached* why, const std::string&, const Voice& voice) {
                voice.say(why == nullptr ? "brought forward" : "not reached");
                return why == nullptr ? 0 : 1;
            }};
        const Asked asked{CommandLine{}, &run, std::nullopt};
        return runCommandOrClaim(asked, starting, status_);
    }

    fs::path dir_;
    std::optional<std::string> runtime_;
    std::string said_;
    int status_ = -1;
};

TEST_F(SingleInstancePosix, EveryEnvironmentMeetsTheSameClaim) {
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

TEST_F(SingleInstancePosix, EveryNameOfTheFolderMeetsTheSameClaimBeforeTheFirstSave) {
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
    const auto later = SingleInstance::claim(store, {"add", "http://late.example/"}, 300ms);
    EXPECT_EQ(later->outcome(), SingleInstance::Outcome::NoAnswer);
    EXPECT_EQ(later->holderProcess(), static_cast<long>(::getpid()));

    // When the window thread comes to it, the request is dropped.
    pollfd p{holder->requestsWaiting(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1) << "the request never reached the window thread";
    int carriedOut = 0;
    holder->answerRequests([&](const channel::Request&) {
        ++carriedOut;
        return channel::Reply{"added", std::nullopt};
    });
    EXPECT_EQ(carriedOut, 0);

    // A caller that still waits is answered; so the retry adds the text once.
    Answering answering(*holder);
    const auto retry = SingleInstance::claim(store, {"add", "http://late.example/"}, 2s);
    EXPECT_EQ(retry->outcome(), SingleInstance::Outcome::Answered);
    EXPECT_EQ(retry->reply().word, "added");
    EXPECT_EQ(answering.texts(), std::vector<std::string>{"http://late.example/"});
}

TEST_F(SingleInstancePosix, AnEndedHolderHoldsNothing) {
    const file_system::Path store = store_file::identity(dir_ / "Brevant.conf");
    SingleInstance::claim(store, {}, 1s).reset();
    EXPECT_EQ(SingleInstance::claim(store, {}, 300ms)->outcome(), SingleInstance::Outcome::Holder);
}

// The claim of a store is no file of its folder: a sync tool that replaces the old
// lock file by rename (naming a live process that is not Brevant, or a dead one),
// that file removed, or a bookmark file exported onto it, leave the holder the
// holder, and a later start hands its text to it.
TEST_F(SingleInstancePosix, TheClaimHoldsWhateverHappensToTheFilesOfTheFolder) {
    const auto replaceByRename = [](const fs::path& file, const std::string& text) {
        const fs::path temporary = file.parent_path() / ".syncthing.lock.tmp";
        std::ofstream(temporary) << text;
        fs::rename(temporary, file);
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path& lock)> act;
    };
    const Case cases[] = {
        {"renamed over, naming a live process not Brevant",
         [&](const fs::path& lock) { replaceByRename(lock, "1 @brevant-0123456789abcdef\n"); }},
        {"renamed over, naming a dead process",
         [&](const fs::path& lock) { replaceByRename(lock, "2147483646 @brevant-gone\n"); }},
        {"removed", [](const fs::path& lock) { fs::remove(lock); }},
        {"exported onto",
         [](const fs::path& lock) {
             std::ofstream(lock, std::ios::trunc) << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path store = dir_ / c.what / "Brevant.conf";
        fs::create_directory(store.parent_path());
        const auto holder = start(store);
        ASSERT_TRUE(holder) << said_;
        Answering answering(*holder);
        c.act(store.parent_path() / ".Brevant.conf.lock");
        EXPECT_FALSE(start(store, "http://later.example/")) << "a second holder on one store";
        EXPECT_EQ(status_, 0) << said_;
        EXPECT_EQ(answering.texts(), std::vector<std::string>{"http://later.example/"});
    }
}

// A lock file that came with the folder from another machine decides nothing here.
TEST_F(SingleInstancePosix, ALockFileFromElsewhereDecidesNothing) {
    fs::create_directory(dir_ / "synced");
    std::ofstream(dir_ / "synced/.Brevant.conf.lock")
        << std::to_string(::getppid()) << " @brevant-of-another-machine\n";
    EXPECT_TRUE(start(dir_ / "synced/Brevant.conf")) << said_;
}

// The claim is the same before and after the store's folder can be made or written:
// a settings folder that cannot be made (a file in its way), started by two names of
// it and once it exists; a folder read-only at the start, then made writable.
TEST_F(SingleInstancePosix, ThePlaceOfTheClaimDoesNotDependOnTheMomentOfTheStart) {
    fs::create_directory(dir_ / "home");
    fs::create_directory_symlink(dir_ / "home", dir_ / "home-link");
    std::ofstream(dir_ / "home/config") << "in the way\n";
    const fs::path direct = dir_ / "home/config/Brevant/Brevant.conf";
    const fs::path linked = dir_ / "home-link/config/Brevant/Brevant.conf";
    const auto holder = start(direct);
    ASSERT_TRUE(holder) << said_;
    Answering answering(*holder);
    EXPECT_FALSE(start(linked, "http://by-the-link.example/")) << "a second holder, by the link";
    fs::remove(dir_ / "home/config");
    fs::create_directories(dir_ / "home/config/Brevant");
    EXPECT_FALSE(start(linked, "http://made.example/"))
        << "a second holder once the folder is made";
    EXPECT_FALSE(start(direct, "http://direct.example/")) << "a second holder once it is made";
    EXPECT_EQ(answering.texts(),
              (std::vector<std::string>{"http://by-the-link.example/", "http://made.example/",
                                        "http://direct.example/"}));
}

TEST_F(SingleInstancePosix, AFolderMadeWritableAfterTheStartKeepsTheClaim) {
    // Root writes to any folder: the starts run as an unprivileged user then, in a child.
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    const fs::path folder = dir_ / "read-only";
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), user, gid_t(-1)), 0);
    ::chmod(dir_.c_str(), 0755);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(user) != 0)) ::_exit(3);
        ::chmod(folder.c_str(), 0500);
        const auto holder = start(folder / "Brevant.conf");
        if (!holder) ::_exit(2);
        Answering answering(*holder);
        ::chmod(folder.c_str(), 0700);
        const bool second = start(folder / "Brevant.conf", "http://later.example/") != nullptr;
        ::_exit(second || answering.texts().size() != 1 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "a second holder once the folder was made writable";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "the starts could not be made (" << WEXITSTATUS(status) << ")";
}

// A folder that others may write to is refused, with what to do; one whose group is
// the owner's own private group (what mkdir makes under the umask 002) is not.
TEST_F(SingleInstancePosix, AStoreFolderOthersMayWriteToIsRefused) {
    const passwd* me = ::getpwuid(::geteuid());
    const group* own = ::getgrgid(::getegid());
    const bool ownIsPrivate = me != nullptr && own != nullptr && own->gr_mem[0] == nullptr &&
                              std::string(own->gr_name) == me->pw_name && own->gr_gid == me->pw_gid;
    // Another group to give the folder to (root may give it any).
    std::optional<gid_t> other;
    if (::geteuid() == 0) other = 65534;
    struct Case {
        const char* name;
        mode_t mode;
        bool ownGroup;
        bool refused;
    };
    for (const Case c :
         {Case{"open-to-all", 0777, true, true}, Case{"open-to-a-group", 0775, false, true},
          Case{"open-to-its-own-group", 0775, true, false}, Case{"private", 0700, true, false}}) {
        SCOPED_TRACE(c.name);
        if (c.ownGroup && !ownIsPrivate && c.mode == 0775) continue;  // no private group here
        if (!c.ownGroup && !other) continue;
        const fs::path folder = dir_ / c.name;
        fs::create_directory(folder);
        if (!c.ownGroup) {
            ASSERT_EQ(::chown(folder.c_str(), uid_t(-1), *other), 0);
        }
        ::chmod(folder.c_str(), c.mode);
        for (const char* runtime : {"runtime-a", ""}) {
            useRuntime(runtime);
            const auto claim =
                SingleInstance::claim(store_file::identity(folder / "Brevant.conf"), {}, 300ms);
            if (!c.refused) {
                EXPECT_EQ(claim->outcome(), SingleInstance::Outcome::Holder) << claim->refusal();
                continue;
            }
            EXPECT_EQ(claim->outcome(), SingleInstance::Outcome::Refused);
            EXPECT_NE(claim->refusal().find("chmod 700 " + folder.string()), std::string::npos)
                << claim->refusal();
        }
        ::chmod(folder.c_str(), 0700);
    }
}

// A store held by a process of another user (root's start on a user's store, or a
// name taken first by someone else): the start is refused, saying so, and hands that
// process nothing.
TEST_F(SingleInstancePosix, AClaimHeldByAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "runs a holder as another user: needs root";
    const file_system::Path store = store_file::identity(dir_ / "Brevant.conf");
    int held[2], done[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const auto holder = SingleInstance::claim(store, {}, 1s);
        const char outcome = holder->outcome() == SingleInstance::Outcome::Holder ? 'h' : '-';
        char ignored;
        if (::write(held[1], &outcome, 1) != 1 || ::read(done[0], &ignored, 1) < 0) ::_exit(2);
        ::_exit(0);
    }
    char outcome = 0;
    ASSERT_EQ(::read(held[0], &outcome, 1), 1);
    const auto later = SingleInstance::claim(store, {"add", "http://x.example/"}, 1s);
    EXPECT_EQ(::write(done[1], "x", 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const int fd : {held[0], held[1], done[0], done[1]}) ::close(fd);
    ASSERT_EQ(outcome, 'h') << "the other user's start did not hold the store";
    EXPECT_EQ(later->outcome(), SingleInstance::Outcome::Refused);
    EXPECT_NE(later->refusal().find("a process of another user"), std::string::npos)
        << later->refusal();
}

// Whatever the holder's handler takes, the caller hears what became of its request:
// told that it was carried out exactly when it was.
TEST_F(SingleInstancePosix, WhatTheCallerIsToldAgreesWithWhatTheHolderDid) {
    const auto callerWaits = 500ms;
    for (const auto handling : {0ms, 300ms, 450ms, 700ms, 1500ms}) {
        SCOPED_TRACE("a handler of " + std::to_string(handling.count()) + " ms");
        const fs::path folder = dir_ / ("handler-" + std::to_string(handling.count()));
        fs::create_directory(folder);
        const file_system::Path store = store_file::identity(folder / "Brevant.conf");
        const auto holder = SingleInstance::claim(store, {}, 1s);
        ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);
        Answering answering(*holder, handling);
        const auto later =
            SingleInstance::claim(store, {"add", "http://slow.example/"}, callerWaits);
        answering.finish();
        const bool told =
            later->outcome() == SingleInstance::Outcome::Answered && later->reply().word == "added";
        const bool carriedOut = !answering.texts().empty();
        EXPECT_EQ(told, carriedOut) << "told " << told << ", carried out " << carriedOut;
    }
}

}  // namespace
}  // namespace platform

#endif
