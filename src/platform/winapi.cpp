#include "platform/winapi.h"

#include <cstring>
#include <optional>
#include <utility>

#include "platform/runtime.h"
#include "platform/shell_failures.h"

namespace platform {

namespace {

void putLE(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t getLE(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace

std::array<std::uint8_t, NOTIFYICONDATA::Size> NOTIFYICONDATA::bytes() const {
    std::array<std::uint8_t, Size> b{};
    putLE(&b[0], cbSize);
    putLE(&b[4], static_cast<std::uint32_t>(hWnd));
    putLE(&b[8], uID);
    putLE(&b[12], uFlags);
    putLE(&b[16], uCallbackMessage);
    putLE(&b[20], static_cast<std::uint32_t>(hIcon));
    std::memcpy(&b[24], szTip.data(), szTip.size());
    return b;
}

NOTIFYICONDATA NOTIFYICONDATA::fromBytes(const std::array<std::uint8_t, Size>& b) {
    NOTIFYICONDATA r;
    r.cbSize = getLE(&b[0]);
    r.hWnd = static_cast<Handle>(getLE(&b[4]));
    r.uID = getLE(&b[8]);
    r.uFlags = getLE(&b[12]);
    r.uCallbackMessage = getLE(&b[16]);
    r.hIcon = static_cast<Handle>(getLE(&b[20]));
    std::memcpy(r.szTip.data(), &b[24], r.szTip.size());
    return r;
}

std::string NOTIFYICONDATA::tip() const {
    const auto end = std::find(szTip.begin(), szTip.end(), '\0');
    return std::string(szTip.begin(), end);
}

std::int32_t SetWindowPos(Handle hwnd, Handle insertAfter, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t, std::uint32_t flags) {
    Form* f = Runtime::current().windowByHandle(hwnd);
    if (f == nullptr || !f->loaded()) return 0;
    // Only the z-order requests the program makes are supported: position and size stay.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) return 0;
    if (insertAfter == HWND_TOPMOST)
        f->setTopmost(true);
    else if (insertAfter == HWND_NOTOPMOST)
        f->setTopmost(false);
    else
        return 0;
    return 1;
}

std::int32_t Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATA& record) {
    // The record travels as its bytes, as the caller laid them out.
    const NOTIFYICONDATA passed = NOTIFYICONDATA::fromBytes(record.bytes());
    if (passed.cbSize != NOTIFYICONDATA::Size) return 0;
    if (message != NIM_ADD && message != NIM_DELETE && message != NIM_MODIFY) return 0;
    return Runtime::current().backend().notifyIcon(message, passed) ? 1 : 0;
}

std::int32_t ReleaseCapture() {
    return 1;
}

std::int32_t SendMessageA(Handle hwnd, std::uint32_t message, std::int32_t wParam, std::int32_t) {
    auto& rt = Runtime::current();
    Form* f = rt.windowByHandle(hwnd);
    if (f == nullptr || !f->loaded() || message != WM_NCLBUTTONDOWN || wParam != HTCAPTION)
        return 0;
    std::optional<std::pair<Single, Single>> dropped;
    {
        Runtime::ModalLoop waiting(rt);
        dropped = rt.backend().moveLoop(*f);
    }
    if (dropped) {
        (void)f->setLeft(dropped->first);
        (void)f->setTop(dropped->second);
    }
    return 0;
}

std::int32_t ShellExecuteA(Handle, const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& directory,
                           std::int32_t showCommand) {
    Runtime& rt = Runtime::current();
    const std::int32_t result =
        rt.backend().shellExecute(verb, file, parameters, directory, showCommand);
    if (shell::failed(result)) rt.reportShellFailure(result);
    return result;
}

}  // namespace platform
