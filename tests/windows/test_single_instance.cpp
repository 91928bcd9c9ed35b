// One run per store on Windows: the first claim holds the store, a later one
// asks the holder's window to come forward, and a holder that has ended holds
// nothing. The later starts are other threads here, as they would be other
// processes; the holder's window is pumped by the test's own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "platform/single_instance.h"
#include "platform/win32/instance_window.h"  // with the Win32 API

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
        wc.lpszClassName = win32::kHostWindowClass;
        RegisterClassExW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, win32::kHostWindowClass,
                                win32::instanceName(store).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                                nullptr, wc.hInstance, nullptr);
    }
    ~HolderWindow() { DestroyWindow(hwnd_); }
    static inline int asked = 0;

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == win32::comeForwardMessage()) {
            ++asked;
            return win32::kComingForward;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND hwnd_;
};

// Claims from another thread while this one keeps its windows answering.
std::unique_ptr<SingleInstance> claimElsewhere(const fs::path& store,
                                               std::chrono::milliseconds wait) {
    auto claimed =
        std::async(std::launch::async, [&] { return SingleInstance::claim(store, wait); });
    while (claimed.wait_for(10ms) != std::future_status::ready) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return claimed.get();
}

TEST(SingleInstance, ALaterStartBringsTheHolderForward) {
    const fs::path store = storeNamed(L"brevant one ");
    const auto holder = SingleInstance::claim(store, 1s);
    ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);
    HolderWindow window(store);
    HolderWindow::asked = 0;

    const auto later = claimElsewhere(store, 2s);
    EXPECT_EQ(later->outcome(), SingleInstance::Outcome::BroughtForward);
    EXPECT_EQ(later->holderProcess(), static_cast<long>(GetCurrentProcessId()));
    EXPECT_EQ(HolderWindow::asked, 1);
}

TEST(SingleInstance, AHolderThatDoesNotAnswerIsNamedAfterTheWait) {
    const fs::path store = storeNamed(L"brevant mute ");
    const auto holder = SingleInstance::claim(store, 1s);
    ASSERT_EQ(holder->outcome(), SingleInstance::Outcome::Holder);
    const auto started = std::chrono::steady_clock::now();
    const auto later = claimElsewhere(store, 300ms);
    EXPECT_EQ(later->outcome(), SingleInstance::Outcome::NoAnswer);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
}

TEST(SingleInstance, AnEndedHolderHoldsNothingAndStoresAreApart) {
    const fs::path store = storeNamed(L"brevant ended ");
    SingleInstance::claim(store, 1s).reset();  // held, then let go
    const auto next = claimElsewhere(store, 300ms);
    EXPECT_EQ(next->outcome(), SingleInstance::Outcome::Holder);

    const auto other = claimElsewhere(storeNamed(L"brevant other "), 300ms);
    EXPECT_EQ(other->outcome(), SingleInstance::Outcome::Holder);
}

TEST(SingleInstance, NamesIgnoreLetterCaseAsWindowsPathsDo) {
    EXPECT_EQ(win32::instanceName(L"C:\\Users\\A\\AppData\\Roaming\\Brevant\\Brevant.conf"),
              win32::instanceName(L"c:\\users\\a\\appdata\\roaming\\brevant\\BREVANT.CONF"));
    EXPECT_NE(win32::instanceName(L"C:\\a\\Brevant.conf"),
              win32::instanceName(L"C:\\b\\Brevant.conf"));
}

}  // namespace
}  // namespace platform
