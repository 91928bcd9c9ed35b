// The program's start and run on Windows: one run per settings store, COM for
// drag and drop, the common controls, the runtime with the Win32 backend, and
// the message loop.
#include "platform/desktop.h"

#include "platform/win32/windows_api.h"

#include <commctrl.h>
#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime.h"
#include "platform/single_instance.h"
#include "platform/store_file.h"
#include "platform/win32/form_window.h"
#include "platform/win32/host.h"
#include "platform/win32/instance_window.h"
#include "platform/win32/screen.h"
#include "platform/windows/text.h"
#include "platform/win32/win32_backend.h"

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

// For start-up measurements: with BREVANT_EXIT_ON_FIRST_PAINT set, the program prints
// "first-paint" once its first window and the controls in it have been painted, and ends.
class FirstPaintProbe {
public:
    FirstPaintProbe() {
        const char* v = std::getenv("BREVANT_EXIT_ON_FIRST_PAINT");
        armed_ = v != nullptr && *v != '\0';
    }
    // After a message has been handled.
    void after(const MSG& msg) {
        if (!armed_) return;
        if (msg.message == WM_PAINT && win32::FormWindow::of(msg.hwnd) != nullptr) painted_ = true;
        // Paint messages come last, once nothing else waits: none left means all is drawn.
        if (painted_ && (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) == 0) {
            armed_ = false;
            // As it is: the C runtime's text mode would end the line with CR LF.
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "first-paint\n", 12, &written, nullptr);
            PostQuitMessage(0);
        }
    }

private:
    bool armed_ = false;
    bool painted_ = false;
};

int runMessageLoop() {
    FirstPaintProbe probe;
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
        probe.after(msg);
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

    if (FAILED(OleInitialize(nullptr))) {
        MessageBoxW(nullptr, L"Brevant cannot start: the system's drag and drop (OLE) failed.",
                    L"Brevant", MB_OK | MB_ICONERROR);
        return 2;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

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
        host.later([&] { runtime.dispatch(program.start); });
        status = runMessageLoop();
        runtime.commitStores();
    }
    OleUninitialize();
    return status;
}

}  // namespace platform
