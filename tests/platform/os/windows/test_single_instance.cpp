// One run per store on Windows: the first claim holds the store, a later one
// hands its request to the holder's window and gets its answer, and a holder
// that has ended holds nothing. The later starts are other threads here, as they would be other
// processes; the holder's window is pumped by the test's own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/windows/instance_window.h"  // with the Win32 API
#include "platform/startup/single_instance.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

fs::path storeNamed(const wchar_t* name) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return fs::temp_directory_path() / (std::wstring(name) + std::to_wstring(now)) /
           L"Brevant.conf";
}

// The holder's host window as the program makes it, answering as the program does.
class HolderWindow {
public:
    explicit HolderWindow(const fs::path& store) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &HolderWindow::proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = os::windows::kHostWindowClass;
        RegisterClassExW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, os::windows::kHostWindowClass,
                                os::windows::instanceName(store).c_str(), WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~HolderWindow() { DestroyWindow(hwnd_); }
    static inline std::vector<channel::Request> asked;
    static inline SingleInstance* holder = nullptr;
    static inline std::chrono::milliseconds handling{};  // how long each request takes

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COPYDATA) {
            return os::windows::answerCopiedRequest(
                *holder, wParam, *reinterpret_cast<const COPYDATASTRUCT*>(lParam),
                [](const channel::Request& request) -> channel::Reply {
                    std::this_thread::sleep_for(handling);
                    asked.push_back(request);
                    if (request.verb == "add") return {"added", std::nullopt};
                    if (request.verb == "import") return {"imported", "imported " + request.body};
                    if (request.verb == "rows") return {"rows", std::string(3'000'000, 'r') + "\n"};
                    return {std::string(channel::kComeForward), std::nullopt};
                });
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND hwnd_;
};

// Claims from another thread while this one keeps its windows answering.
const channel::Request kComeForward{};

std::unique_ptr<SingleInstance> claimElsewhere(const fs::path& store,
                                               std::chrono::milliseconds wait,
                                               const channel::Request& request = kComeForward) {
    auto claimed =
        std::async(std::launch::async, [&] { return SingleInstance::claim(store, request, wait); });
    while (claimed.wait_for(10ms) != std::future_status::ready) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return claimed.get();
}

TEST(SingleInstance, ALaterStartHandsItsRequestToTheHolder) {
    const fs::path store = storeNamed(L"brevant one ");
    const auto holder = SingleInstance::claim(store, kComeForward, 1s);
    ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);
    HolderWindow window(store);
    HolderWindow::holder = holder.get();
    HolderWindow::asked.clear();

    const auto later = claimElsewhere(store, 2s);
    EXPECT_EQ(later->outcome(), SingleInstance::Outcome::Answered);
    EXPECT_EQ(later->reply().word, channel::kComeForward);
    EXPECT_EQ(later->holderProcess(), static_cast<long>(GetCurrentProcessId()));

    // A long text arrives whole; one past the limit is refused and reaches nobody.
    const std::string text = "http://example.com/" + std::string(500000, 'a');
    const auto adding = claimElsewhere(store, 2s, {"add", text});
    EXPECT_EQ(adding->reply().word, "added");
    ASSERT_EQ(HolderWindow::asked.size(), 2u);
    EXPECT_EQ(HolderWindow::asked[1].body, text);

    const auto tooLong =
        claimElsewhere(store, 2s, {"add", std::string(channel::kLongestBody + 1, 'a')});
    EXPECT_EQ(tooLong->reply().word, channel::kError);
    EXPECT_EQ(HolderWindow::asked.size(), 2u);
}

// An import's counts and the rows come back as a text beside the answer.
TEST(SingleInstance, AnAnswerCarriesItsTextBack) {
    const fs::path store = storeNamed(L"brevant texts ");
    const auto holder = SingleInstance::claim(store, kComeForward, 1s);
    ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);
    HolderWindow window(store);
    HolderWindow::holder = holder.get();
    HolderWindow::asked.clear();

    const std::string addresses = "http://a.example/\n" + std::string(1024 * 1024, 'a');
    const auto importing = claimElsewhere(store, 5s, {"import", addresses});
    EXPECT_EQ(importing->reply().word, "imported");
    EXPECT_EQ(importing->reply().body, "imported " + addresses);
    const auto rows = claimElsewhere(store, 5s, {"rows", ""});
    EXPECT_EQ(rows->reply().word, "rows");
    EXPECT_EQ(rows->reply().body, std::string(3'000'000, 'r') + "\n");
    EXPECT_EQ(HolderWindow::asked.size(), 2u);
}

TEST(SingleInstance, AHolderThatDoesNotAnswerIsNamedAfterTheWait) {
    const fs::path store = storeNamed(L"brevant mute ");
    const auto holder = SingleInstance::claim(store, kComeForward, 1s);
    ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);
    const auto started = std::chrono::steady_clock::now();
    const auto later = claimElsewhere(store, 300ms);
    EXPECT_EQ(later->outcome(), SingleInstance::Outcome::NoAnswer);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
}

// A holder whose window is there but does not pump its messages (hung, or stopped in a
// debugger): the later start still ends at its deadline, and its request, given up on,
// is not carried out when the holder pumps its messages again (the system takes back a
// sent message that was not received before the sender's timeout).
TEST(SingleInstance, AHungHolderIsGivenUpOnAtTheDeadline) {
    const fs::path store = storeNamed(L"brevant hung ");
    const auto holder = SingleInstance::claim(store, kComeForward, 1s);
    ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);
    HolderWindow::holder = holder.get();
    HolderWindow::asked.clear();
    HolderWindow window(store);  // made by this thread, which now answers nothing
    const auto started = std::chrono::steady_clock::now();
    const channel::Request adding{"add", "http://late.example/"};
    auto later =
        std::async(std::launch::async, [&] { return SingleInstance::claim(store, adding, 500ms); });
    ASSERT_EQ(later.wait_for(5s), std::future_status::ready) << "the later start did not end";
    EXPECT_EQ(later.get()->outcome(), SingleInstance::Outcome::NoAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_TRUE(HolderWindow::asked.empty()) << "a request given up on was carried out";
}

// Whatever the holder's handler takes, the start hears what became of its request:
// told that it was carried out exactly when it was.
TEST(SingleInstance, WhatTheStartIsToldAgreesWithWhatTheHolderDid) {
    for (const auto handling : {0ms, 700ms, 1500ms}) {
        SCOPED_TRACE("a handler of " + std::to_string(handling.count()) + " ms");
        const fs::path store = storeNamed(L"brevant slow ");
        const auto holder = SingleInstance::claim(store, kComeForward, 1s);
        ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);
        HolderWindow window(store);
        HolderWindow::holder = holder.get();
        HolderWindow::asked.clear();
        HolderWindow::handling = handling;
        const auto later = claimElsewhere(store, 500ms, {"add", "http://slow.example/"});
        HolderWindow::handling = {};
        const bool told =
            later->outcome() == SingleInstance::Outcome::Answered && later->reply().word == "added";
        const bool carriedOut = !HolderWindow::asked.empty();
        EXPECT_EQ(told, carriedOut) << "told " << told << ", carried out " << carriedOut;
    }
}

TEST(SingleInstance, AnEndedHolderHoldsNothingAndStoresAreApart) {
    const fs::path store = storeNamed(L"brevant ended ");
    SingleInstance::claim(store, kComeForward, 1s).reset();  // held, then let go
    const auto next = claimElsewhere(store, 300ms);
    EXPECT_EQ(next->outcome(), SingleInstance::Outcome::Holder);

    const auto other = claimElsewhere(storeNamed(L"brevant other "), 300ms);
    EXPECT_EQ(other->outcome(), SingleInstance::Outcome::Holder);
}

// A holder that lets go while a later start waits for its window (a start that only
// asked, and is now starting Brevant for its request): the later start holds the store.
TEST(SingleInstance, AHolderThatLetsGoWhileALaterStartWaitsLeavesItTheStore) {
    const fs::path store = storeNamed(L"brevant passing ");
    auto holder = SingleInstance::claim(store, kComeForward, 1s);
    ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);
    auto later = std::async(std::launch::async,
                            [&] { return SingleInstance::claim(store, kComeForward, 3s); });
    std::this_thread::sleep_for(200ms);
    holder.reset();
    ASSERT_EQ(later.wait_for(5s), std::future_status::ready) << "the later start did not end";
    EXPECT_EQ(later.get()->outcome(), SingleInstance::Outcome::Holder);
}

TEST(SingleInstance, NamesIgnoreLetterCaseAsWindowsPathsDo) {
    EXPECT_EQ(os::windows::instanceName(L"C:\\Users\\A\\AppData\\Roaming\\Brevant\\Brevant.conf"),
              os::windows::instanceName(L"c:\\users\\a\\appdata\\roaming\\brevant\\BREVANT.CONF"));
    EXPECT_NE(os::windows::instanceName(L"C:\\a\\Brevant.conf"),
              os::windows::instanceName(L"C:\\b\\Brevant.conf"));
}

}  // namespace
}  // namespace platform
