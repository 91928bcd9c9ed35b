#include "platform/gui/win32/clipboard.h"

#include <cstring>

#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

// Another program may hold the clipboard for a moment: try a few times.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) {
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            open_ = OpenClipboard(owner) != FALSE;
            if (!open_) Sleep(10);
        }
    }
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool open() const { return open_; }

private:
    bool open_ = false;
};

// Whether the clipboard's owner, if another thread's window, takes a message within the
// deadline. GetClipboardData waits without limit for an owner that renders on request:
// one that cannot take a message now would not render either.
bool ownerAnswers(DWORD milliseconds) {
    HWND holder = GetClipboardOwner();
    if (holder == nullptr || GetWindowThreadProcessId(holder, nullptr) == GetCurrentThreadId())
        return true;
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(holder, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, milliseconds,
                               &result) != 0;
}

}  // namespace

ClipboardText clipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return {};
    if (!ownerAnswers(1000)) return {ClipboardStatus::NoAnswer, {}};
    OpenClipboardScope clipboard(owner);
    if (!clipboard.open()) return {};
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) return {};
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (text == nullptr) return {};
    const std::size_t units = GlobalSize(data) / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < units && text[length] != L'\0') ++length;
    ClipboardText out{ClipboardStatus::Text, utf8(std::wstring_view(text, length))};
    GlobalUnlock(data);
    return out;
}

void clearClipboard(HWND owner) {
    OpenClipboardScope clipboard(owner);
    if (clipboard.open()) EmptyClipboard();
}

void putClipboardText(HWND owner, const std::string& text) {
    const std::wstring w = wide(text);
    const std::size_t bytes = (w.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return;
    std::memcpy(GlobalLock(memory), w.c_str(), bytes);
    GlobalUnlock(memory);
    OpenClipboardScope clipboard(owner);
    if (!clipboard.open() || !EmptyClipboard() ||
        SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
        GlobalFree(memory);  // the clipboard did not take it
}

}  // namespace platform::gui::win32
