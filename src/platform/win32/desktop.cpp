// The program's start and run on Windows: one run per settings store, the
// runtime with the Win32 backend, and the message loop. What the first frame
// does not need (drag and drop, tool tips, the notification icon) waits until
// that frame is out.
#include "platform/desktop.h"

#include "platform/win32/windows_api.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime.h"
#include "platform/single_instance.h"
#include "platform/store_file.h"
#include "platform/win32/drop_target.h"
#include "platform/win32/form_window.h"
#include "platform/win32/host.h"
#include "platform/win32/instance_window.h"
#include "platform/win32/screen.h"
#include "platform/win32/win32_backend.h"
#include "platform/windows/text.h"

namespace platform {

namespace {

AppInfo appInfo() {
    AppInfo info;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return info;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
    info.path = win32::utf8(folder);
    info.exeName = win32::utf8(name);
    return info;
}

bool setInEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

int runMessageLoop(win32::Host& host) {
    // For start-up measurements: with BREVANT_EXIT_ON_FIRST_PAINT set, the program prints
    // "first-paint" once its first window and the controls in it have been painted, and
    // ends (with BREVANT_PHASES also set, after the work that follows the first frame).
    const bool probe = setInEnvironment("BREVANT_EXIT_ON_FIRST_PAINT");
    const bool phases = setInEnvironment("BREVANT_PHASES");
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return 1;
        // Tab, the arrow keys and Return move between a window's controls as in a dialog.
        HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (!(root && win32::FormWindow::takesDialogKeys(root) && IsDialogMessageW(root, &msg))) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!host.firstFrameDone(msg)) continue;
        win32::notePhase("first-frame");
        if (!probe || phases) {
            host.runAfterFirstFrame();
            win32::notePhase("after-first-frame");
        }
        if (probe) {
            // As it is: the C runtime's text mode would end the line with CR LF.
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "first-paint\n", 12, &written, nullptr);
            return 0;
        }
    }
}

}  // namespace

int runOnDesktop(int, char**, const Program& program) {
    win32::becomeDpiAware();
    const AppInfo info = appInfo();

    // One run per store: a second start brings the first forward instead.
    const std::filesystem::path store = SettingsStore::defaultPath(info.title);
    constexpr auto kAnswerWait = std::chrono::seconds(5);
    const std::filesystem::path identity = store_file::identity(store);
    const std::unique_ptr<SingleInstance> instance = SingleInstance::claim(identity, kAnswerWait);
    switch (instance->outcome()) {
        case SingleInstance::Outcome::Holder: break;
        case SingleInstance::Outcome::BroughtForward:
            std::printf("%s is already running with %s; it was brought forward.\n",
                        info.title.c_str(), win32::utf8(store.wstring()).c_str());
            return 0;
        case SingleInstance::Outcome::NoAnswer: {
            const std::string text =
                info.title + " is already running with " + win32::utf8(store.wstring()) +
                " (process " + std::to_string(instance->holderProcess()) +
                ") but did not answer within " + std::to_string(kAnswerWait.count()) +
                " seconds. End that process, or try again.";
            MessageBoxW(nullptr, win32::wide(text).c_str(), win32::wide(info.title).c_str(),
                        MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
            return 1;
        }
    }
    // Only this run writes the store: what an interrupted save left is nobody's.
    store_file::removeLeftovers(store);

    win32::notePhase("claimed");

    int status = 0;
    {
        auto backend = std::make_unique<win32::Win32Backend>();
        win32::Host& host = backend->host();
        Runtime runtime(std::move(backend), info);
        // Later starts on this store find the host window by its name and ask it.
        SetWindowTextW(host.hwnd(), win32::instanceName(identity).c_str());
        host.on(win32::comeForwardMessage(), [&](WPARAM, LPARAM) -> LRESULT {
            host.later([&] { runtime.dispatch(program.comeForward); });
            return win32::kComingForward;
        });
        host.later([&] {
            win32::notePhase("backend");
            runtime.dispatch(program.start);
            win32::notePhase("windows-made");
        });
        status = runMessageLoop(host);
        runtime.commitStores();
    }
    win32::endOle();
    return status;
}

}  // namespace platform
