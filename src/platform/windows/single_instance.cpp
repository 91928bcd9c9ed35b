// One run per store on Windows. The holder owns a named mutex for its whole
// run; the system lets it go when the holder ends, however it ends, so no claim
// is ever stale. Later starts find the holder's host window by the store's
// instance name and ask it to come forward with a message (instance_window.h):
// requests reach the holder through its message loop, not a descriptor.
#include "platform/single_instance.h"

#include <cstdint>
#include <cwchar>

#include "platform/win32/instance_window.h"
#include "platform/windows/text.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

namespace win32 {

std::wstring instanceName(const std::filesystem::path& store) {
    // Names compare without regard to case on Windows.
    std::wstring folded = store.wstring();
    CharLowerBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : utf8(folded)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    wchar_t hex[17];
    std::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return std::wstring(L"Brevant-") + hex;
}

UINT comeForwardMessage() {
    static const UINT message = RegisterWindowMessageW(L"Brevant.ComeForward");
    return message;
}

}  // namespace win32

std::unique_ptr<SingleInstance> SingleInstance::claim(const std::filesystem::path& store,
                                                      std::chrono::milliseconds wait) {
    std::unique_ptr<SingleInstance> instance(new SingleInstance);
    const std::wstring name = win32::instanceName(store);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
    // Without the mutex nothing can be coordinated: this run goes on alone.
    if (mutex == nullptr) return instance;
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        // WAIT_ABANDONED: the last holder ended without letting go. The lock is kept as
        // the handle's 32 significant bits, which is all a handle has.
        instance->lockFd_ = HandleToLong(mutex);
        instance->holderPid_ = static_cast<long>(GetCurrentProcessId());
        return instance;
    }
    CloseHandle(mutex);

    // Held by another run: its window may still be on its way while it starts.
    instance->outcome_ = Outcome::NoAnswer;
    const auto deadline = Clock::now() + wait;
    for (;;) {
        if (HWND holder = FindWindowW(win32::kHostWindowClass, name.c_str())) {
            DWORD pid = 0;
            GetWindowThreadProcessId(holder, &pid);
            instance->holderPid_ = static_cast<long>(pid);
            // The holder may then take the foreground from this start.
            AllowSetForegroundWindow(pid);
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            DWORD_PTR answer = 0;
            if (left.count() > 0 &&
                SendMessageTimeoutW(holder, win32::comeForwardMessage(), 0, 0,
                                    SMTO_ABORTIFHUNG | SMTO_BLOCK, static_cast<UINT>(left.count()),
                                    &answer) &&
                static_cast<LRESULT>(answer) == win32::kComingForward) {
                instance->outcome_ = Outcome::BroughtForward;
            }
            return instance;
        }
        if (Clock::now() >= deadline) return instance;
        Sleep(50);
    }
}

SingleInstance::~SingleInstance() {
    if (lockFd_ == -1) return;
    HANDLE mutex = LongToHandle(lockFd_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

int SingleInstance::takeRequests() {
    return 0;  // requests come as window messages to the holder's host window
}

}  // namespace platform
