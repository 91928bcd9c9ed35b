// One run per store on Windows. The holder owns a named mutex for its whole
// run; the system lets it go when the holder ends, however it ends, so no claim
// is ever stale. Later starts find the holder's host window by the store's
// instance name and hand it their request as a WM_COPYDATA message, bounded by
// SendMessageTimeout (instance_window.h): requests reach the holder through its
// message loop, never a thread or a descriptor of ours. The answer is the message's
// result; an answer that carries a text (an import's counts, the rows) comes back
// the same way, as a WM_COPYDATA from the holder to a message-only window of the
// start that asked, while the start waits for its result.
#include "platform/startup/single_instance.h"

#include "platform/os/windows/instance_window.h"

#include <cstdint>
#include <cwchar>

#include "platform/os/windows/text.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr wchar_t kReplyWindowClass[] = L"BrevantReply";

// Takes the text of the holder's answer: a message-only window of this start.
LRESULT CALLBACK replyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        auto* text = reinterpret_cast<std::string*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (copied->dwData != os::windows::kReplyTag || text == nullptr) return FALSE;
        text->assign(static_cast<const char*>(copied->lpData), copied->cbData);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window that keeps what the holder sends into text; nullptr when none
// could be made (the answer then comes without its text).
HWND makeReplyWindow(std::string& text) {
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = replyWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kReplyWindowClass;
        return RegisterClassW(&windowClass);
    }();
    if (registered == 0) return nullptr;
    HWND window = CreateWindowExW(0, kReplyWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&text));
    return window;
}

}  // namespace

namespace os::windows {

std::wstring instanceName(const file_system::Path& store) {
    // Names compare without regard to case on Windows.
    std::wstring folded = store.native();
    ::CharLowerBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : utf8(folded)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen hexadecimal digits, leading zeros kept (not swprintf: it brings the
    // runtime's whole formatter).
    std::wstring name = L"Brevant-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xF];
    return name;
}

// The start that asked waits for the result meanwhile and takes the text at once: the
// holder's window thread waits for it no longer than a short while.
void sendReplyText(HWND to, const channel::Reply& reply) {
    COPYDATASTRUCT data{kReplyTag, static_cast<DWORD>(reply.text.size()),
                        const_cast<char*>(reply.text.data())};
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(to, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                          2000, &ignored);
}

}  // namespace os::windows

struct SingleInstance::Channel {
    HANDLE mutex = nullptr;
    ~Channel() {
        ::ReleaseMutex(mutex);
        ::CloseHandle(mutex);
    }
};

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

std::unique_ptr<SingleInstance> SingleInstance::claim(const file_system::Path& store,
                                                      const channel::Request& request,
                                                      std::chrono::milliseconds wait) {
    std::unique_ptr<SingleInstance> instance(new SingleInstance);
    const std::wstring name = os::windows::instanceName(store);
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
    if (mutex == nullptr) {
        instance->outcome_ = Outcome::Refused;
        instance->refusal_ =
            "the system would not make its lock (error " + std::to_string(::GetLastError()) + ")";
        return instance;
    }
    // When another run holds it, its window may still be on its way while it starts, or
    // it may end (a start that only asked lets go at once): the lock is tried again.
    const std::string asking = channel::encode(request);
    const auto deadline = Clock::now() + wait;
    for (;;) {
        const DWORD waited = ::WaitForSingleObject(mutex, 0);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            // WAIT_ABANDONED: the last holder ended without letting go.
            instance->outcome_ = Outcome::Holder;
            instance->channel_ = std::make_unique<Channel>();
            instance->channel_->mutex = mutex;
            instance->holderProcess_ = static_cast<long>(::GetCurrentProcessId());
            return instance;
        }
        instance->outcome_ = Outcome::NoAnswer;
        if (HWND holder = ::FindWindowW(os::windows::kHostWindowClass, name.c_str())) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(holder, &pid);
            instance->holderProcess_ = static_cast<long>(pid);
            // The holder may then take the foreground from this start.
            ::AllowSetForegroundWindow(pid);
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            COPYDATASTRUCT data{os::windows::kRequestTag, static_cast<DWORD>(asking.size()),
                                const_cast<char*>(asking.data())};
            // A request whose answer carries a text names the window that takes it; the
            // wait then lets the holder's message to it through (no SMTO_BLOCK).
            const bool carries = request.kind == channel::Request::Kind::Import ||
                                 request.kind == channel::Request::Kind::Rows;
            std::string text;
            HWND replyWindow = carries ? makeReplyWindow(text) : nullptr;
            DWORD_PTR answer = 0;
            if (left.count() > 0 &&
                ::SendMessageTimeoutW(holder, WM_COPYDATA, reinterpret_cast<WPARAM>(replyWindow),
                                      reinterpret_cast<LPARAM>(&data),
                                      SMTO_ABORTIFHUNG | (carries ? 0 : SMTO_BLOCK),
                                      static_cast<UINT>(left.count()), &answer) &&
                answer >= static_cast<DWORD_PTR>(channel::Answer::ComingForward) &&
                answer <= static_cast<DWORD_PTR>(channel::Answer::Rows)) {
                instance->outcome_ = Outcome::Answered;
                instance->reply_.answer = static_cast<channel::Answer>(answer);
                instance->reply_.text = std::move(text);
            }
            if (replyWindow != nullptr) ::DestroyWindow(replyWindow);
            ::CloseHandle(mutex);
            return instance;
        }
        if (Clock::now() >= deadline) {
            ::CloseHandle(mutex);
            return instance;
        }
        ::Sleep(50);
    }
}

int SingleInstance::requestsWaiting() const {
    return -1;  // requests come as window messages to the holder's host window
}

void SingleInstance::answerRequests(const Handler&) {}

}  // namespace platform
