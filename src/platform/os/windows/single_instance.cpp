// One run per store on Windows. The holder owns a named mutex for its whole
// run, named after the store's identity (store_file::identity): no file decides
// anything, the name is the same by every path of the store's folder, before and
// after the folder exists, and the system lets it go when the holder ends,
// however it ends, so no claim is ever stale. Later starts find the holder's host
// window by the store's instance name and hand it their request as a WM_COPYDATA
// message, bounded by SendMessageTimeout (instance_window.h): requests reach the
// holder through its message loop, never a thread or a descriptor of ours.
//
// A request is carried out only when its start will hear the answer. A sent message
// that the holder has not received when the start's timeout passes is taken back
// by the system; one it has received runs to its end even when the start stops
// waiting meanwhile. So the holder first asks the start's reply window whether the
// start still waits: the start answers yes only before it gave up, and from then
// on waits for the answer, which comes to its reply window whole.
#include "platform/startup/single_instance.h"
#include "platform/program_name.h"

#include "platform/os/windows/instance_window.h"

#include <cstdint>
#include <cwchar>

#include "platform/os/windows/text.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr wchar_t kReplyWindowClass[] = L"" PLATFORM_PROGRAM_NAME "Reply";

// What a start's reply window keeps: whether the start gave up, whether it said that
// it still waits (and so waits for the answer), and the answer once it came.
struct ReplyState {
    bool gaveUp = false;
    bool committed = false;
    std::string received;  // the whole answer, as the channel encodes it
};

LRESULT CALLBACK replyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        auto* state = reinterpret_cast<ReplyState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (state == nullptr) return FALSE;
        if (copied->dwData == os::windows::kStillWaitingTag) {
            if (state->gaveUp) return FALSE;
            state->committed = true;
            return TRUE;
        }
        if (copied->dwData != os::windows::kReplyTag) return FALSE;
        state->received.assign(static_cast<const char*>(copied->lpData), copied->cbData);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window of this start that takes what the holder sends; nullptr when
// none could be made (the holder then carries out nothing).
HWND makeReplyWindow(ReplyState& state) {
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
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    return window;
}

// Sends data to a start's reply window and returns its result (FALSE when it could not
// be delivered). The start takes it at once: it waits meanwhile, pumping what is sent.
LRESULT sendToStart(HWND start, ULONG_PTR tag, std::string_view text) {
    COPYDATASTRUCT data{tag, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
    DWORD_PTR result = FALSE;
    if (!::SendMessageTimeoutW(start, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                               SMTO_ABORTIFHUNG, 2000, &result))
        return FALSE;
    return static_cast<LRESULT>(result);
}

// Takes what is sent to this thread's windows until the answer came or the wait is over.
void waitForAnswer(const ReplyState& state, Clock::time_point until) {
    while (state.received.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                    static_cast<DWORD>(std::min<long long>(left.count(), 50)),
                                    QS_SENDMESSAGE);
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // delivers the sent messages
    }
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
    std::wstring name = L"" PLATFORM_PROGRAM_NAME "-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xF];
    return name;
}

LRESULT answerCopiedRequest(SingleInstance& holder, WPARAM from, const COPYDATASTRUCT& data,
                            const SingleInstance::Handler& handle) {
    if (data.dwData != kRequestTag) return FALSE;
    HWND start = reinterpret_cast<HWND>(from);
    const std::optional<channel::Reply> reply = holder.answerRequest(
        std::string_view(static_cast<const char*>(data.lpData), data.cbData),
        [&] { return start != nullptr && sendToStart(start, kStillWaitingTag, {}) == TRUE; },
        handle);
    if (!reply) return FALSE;
    if (start != nullptr) sendToStart(start, kReplyTag, channel::encode(*reply));
    return TRUE;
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
            "the system would not make its claim (error " + std::to_string(::GetLastError()) + ")";
        return instance;
    }
    // When another run holds it, its window may still be on its way while it starts, or
    // it may end (a start that only asked lets go at once): the claim is tried again.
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
            ReplyState state;
            HWND replyWindow = makeReplyWindow(state);
            DWORD_PTR answer = 0;
            // Not SMTO_BLOCK: the holder's messages to the reply window come through.
            const bool returned =
                left.count() > 0 &&
                ::SendMessageTimeoutW(holder, WM_COPYDATA, reinterpret_cast<WPARAM>(replyWindow),
                                      reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                      static_cast<UINT>(left.count()), &answer);
            // Past the deadline: given up, unless the holder is carrying the request out.
            if (!returned && state.committed)
                waitForAnswer(state, Clock::now() + SingleInstance::kCarryingOutWait);
            state.gaveUp = true;
            const channel::ReplyReading reading = channel::decodeReply(state.received);
            if (reading.state == channel::Reading::State::Complete) {
                instance->outcome_ = Outcome::Answered;
                instance->reply_ = reading.reply;
            } else if (state.committed) {
                instance->outcome_ = Outcome::Unfinished;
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
