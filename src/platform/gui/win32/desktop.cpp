// The program's start and run on Windows: one run per settings store, the
// runtime with the Win32 backend, and the message loop. What the first frame
// does not need (drag and drop, tool tips, the notification icon) waits until
// that frame is out.
#include "platform/startup/desktop.h"
#include "platform/program_name.h"

#include "platform/gui/win32/windows_api.h"

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/runtime.h"
#include "platform/gui/win32/dialogs.h"
#include "platform/gui/win32/drop_target.h"
#include "platform/gui/win32/form_window.h"
#include "platform/gui/win32/host.h"
#include "platform/gui/win32/screen.h"
#include "platform/gui/win32/win32_backend.h"
#include "platform/os/windows/instance_window.h"
#include "platform/os/windows/text.h"
#include "platform/startup/start_up.h"
#include "platform/store/store_file.h"

namespace platform {

namespace {

// The full path of brevant.exe, or "" when the system does not say.
std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return L"";
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

AppInfo appInfo() {
    AppInfo info;
    const std::wstring path = programPath();
    if (path.empty()) return info;
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
    info.path = os::windows::utf8(folder);
    info.exeName = os::windows::utf8(name);
    return info;
}

bool setInEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

int runMessageLoop(gui::win32::Host& host) {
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
        if (!(root && gui::win32::FormWindow::takesDialogKeys(root) &&
              IsDialogMessageW(root, &msg))) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!host.firstFrameDone(msg)) continue;
        gui::win32::notePhase("first-frame");
        if (!probe || phases) {
            host.runAfterFirstFrame();
            gui::win32::notePhase("after-first-frame");
        }
        if (probe) {
            // As it is: the C runtime's text mode would end the line with CR LF.
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "first-paint\n", 12, &written, nullptr);
            return 0;
        }
    }
}

// Whether anything follows the program's own name on its command line (quoted, or up
// to the first blank), as the system's splitter reads it.
bool hasArguments(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') ++line;
        if (*line == L'"') ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return *line != L'\0';
}

// The program's arguments as UTF-8, without its own name. A plain start does not
// load the shell's library for them: it waits until after the first frame.
std::vector<std::string> arguments() {
    std::vector<std::string> list;
    int count = 0;
    if (!hasArguments(GetCommandLineW())) return list;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) list.push_back(os::windows::utf8(argv[i]));
        LocalFree(argv);
    }
    return list;
}

// Where a line for the user goes when there is a console to print to: a
// redirected standard handle, or the console of the program that started this one.
HANDLE consoleFor(DWORD which) {
    HANDLE given = GetStdHandle(which);
    if (given != nullptr && given != INVALID_HANDLE_VALUE &&
        GetFileType(given) != FILE_TYPE_UNKNOWN)
        return given;
    static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (!attached) return nullptr;
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    return console == INVALID_HANDLE_VALUE ? nullptr : console;
}

bool printLine(DWORD which, std::string text) {
    HANDLE to = consoleFor(which);
    if (to == nullptr) return false;
    if (!text.ends_with('\n')) text += '\n';
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(to, &mode)) {
        const std::wstring wide = os::windows::wide(text);
        return WriteConsoleW(to, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    }
    return WriteFile(to, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Starts brevant.exe again, with no argument, as a process of its own: no console of
// this one's, no handle of this one's.
std::string startProgram() {
    const std::wstring path = programPath();
    if (path.empty()) return "its program file is not known";
    std::wstring line = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                        &process))
        return "error " + std::to_string(GetLastError());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return "";
}

void box(const std::string& text, UINT icon) {
    MessageBoxW(nullptr, os::windows::wide(text).c_str(), L"" PLATFORM_PROGRAM_NAME,
                MB_OK | icon | MB_SETFOREGROUND);
}

// A GUI program: it prints when it has a console, else the same text goes in a box.
Voice voice() {
    Voice v;
    v.say = [](const std::string& text) {
        if (!printLine(STD_OUTPUT_HANDLE, text)) box(text, MB_ICONINFORMATION);
    };
    v.complain = [](const std::string& text) {
        if (!printLine(STD_ERROR_HANDLE, text)) box(text, MB_ICONWARNING);
    };
    v.refuse = [](const std::string& text) {
        printLine(STD_ERROR_HANDLE, std::string(kCommandName) + ": " + text);
        box(text, MB_ICONERROR);
    };
    v.explain = [](const std::string& printed, const std::string& boxed) {
        if (!printLine(STD_OUTPUT_HANDLE, printed))
            gui::win32::showLongText(boxed, std::string(kProgramName));
    };
    v.readInput = [](std::size_t most) -> std::optional<std::string> {
        HANDLE from = GetStdHandle(STD_INPUT_HANDLE);
        if (from == nullptr || from == INVALID_HANDLE_VALUE) return std::nullopt;
        std::string bytes;
        std::vector<char> buffer(1 << 16);
        while (bytes.size() < most) {
            DWORD got = 0;
            const DWORD asked =
                static_cast<DWORD>(std::min<std::size_t>(buffer.size(), most - bytes.size()));
            if (!ReadFile(from, buffer.data(), asked, &got, nullptr)) {
                if (GetLastError() == ERROR_BROKEN_PIPE) break;  // the writer has ended
                return std::nullopt;
            }
            if (got == 0) break;
            bytes.append(buffer.data(), got);
        }
        return bytes;
    };
    v.writeOutput = [](std::string_view bytes) {
        HANDLE to = GetStdHandle(STD_OUTPUT_HANDLE);
        if (to == nullptr || to == INVALID_HANDLE_VALUE) return false;
        std::size_t written = 0;
        while (written < bytes.size()) {
            DWORD n = 0;
            const DWORD asked =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
            if (!WriteFile(to, bytes.data() + written, asked, &n, nullptr) || n == 0) return false;
            written += n;
        }
        return true;
    };
    return v;
}

}  // namespace

int runOnDesktop(int, char**, const Program& program) {
    gui::win32::notePhase("started");
    const Voice says = voice();
    const Asked asked = readArguments(arguments(), program.commands, says);
    if (asked.exitStatus) return *asked.exitStatus;
    gui::win32::becomeDpiAware();
    const AppInfo info = appInfo();

    // One run per store: a later start hands its request to the first instead.
    const file_system::Path store = SettingsStore::defaultPath(info.title);
    int ended = 0;
    const std::unique_ptr<SingleInstance> instance =
        runCommandOrClaim(asked, Start{says, store, startProgram}, ended);
    if (!instance) return ended;
    // Known once the claim has made the store's folder, as the claim knew it.
    const file_system::Path identity = store_file::identity(store);
    // Only this run writes the store: what an interrupted save left is nobody's.
    store_file::removeLeftovers(store);

    gui::win32::notePhase("claimed");

    int status = 0;
    {
        auto backend = std::make_unique<gui::win32::Win32Backend>();
        gui::win32::Host& host = backend->host();
        Runtime runtime(std::move(backend), info);
        // Later starts on this store find the host window by its name and hand it their
        // request: it is named once the program has started, so that none comes before.
        host.on(WM_COPYDATA, [&](WPARAM from, LPARAM data) -> LRESULT {
            return os::windows::answerCopiedRequest(
                *instance, from, *reinterpret_cast<const COPYDATASTRUCT*>(data),
                [&](const channel::Request& request) {
                    return answerLaterStart(
                        request, program,
                        [&](const std::function<void()>& handler) { runtime.dispatch(handler); });
                });
        });
        host.later([&] {
            gui::win32::notePhase("backend");
            runtime.dispatch(program.start);
            SetWindowTextW(host.hwnd(), os::windows::instanceName(identity).c_str());
            gui::win32::notePhase("windows-made");
        });
        status = runMessageLoop(host);
        runtime.commitStores();
    }
    gui::win32::endOle();
    return status;
}

}  // namespace platform
