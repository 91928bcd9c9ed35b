/*
 * Implements the classic desktop calls for the windows. SetWindowPos changes only the topmost
 * state. Shell_NotifyIconA hands icons to the backend with a handler that turns presses into a
 * picture box MouseMove. SendMessageA with a caption press runs the backend's move loop and moves
 * the form to where it was dropped. ShellExecuteA applies the launch rule before the backend opens
 * the target.
 */
#include "platform/winapi.h"

#include <cstring>
#include <optional>
#include <utility>

#include "platform/backend.h"
#include "platform/launch_rule.h"
#include "platform/runtime.h"
#include "platform/shell_failures.h"

namespace platform {

namespace {

void putLE(std::uint8_t* p, std::uint32_t v) {
    // Least significant byte first: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::array<std::uint8_t, NOTIFYICONDATA::Size> NOTIFYICONDATA::bytes() const {
    std::array<std::uint8_t, Size> b{};
    putLE(&b[0], cbSize);
    putLE(&b[4], static_cast<std::uint32_t>(hWnd));
    putLE(&b[8], uID);
    putLE(&b[12], uFlags);
    putLE(&b[16], uCallbackMessage);
    // Handles are cast to 32 bits to fit their four-byte fields; the 64-byte tip fills offsets 24
    // to 87.
    putLE(&b[20], static_cast<std::uint32_t>(hIcon));
    std::memcpy(&b[24], szTip.data(), szTip.size());
    return b;
}

std::string NOTIFYICONDATA::tip() const {
    // A tip with no NUL is taken as all 64 bytes.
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

namespace {

// The mouse message a press on the icon is reported as.
std::uint32_t mouseMessageFor(TrayPress press) {
    switch (press) {
        case TrayPress::Left: return WM_LBUTTONDOWN;
        case TrayPress::Right: return WM_RBUTTONDOWN;
        case TrayPress::Middle: return WM_MBUTTONDOWN;
        case TrayPress::DoubleClick: return WM_LBUTTONDBLCLK;
    }
    return 0;
}

// The callback message reaches the picture box whose handle the record named. The only
// callback message a picture box turns into an event is the mouse move; the mouse
// message number then arrives in place of the X coordinate, in pixels.
void deliverTrayPress(Handle pictureBox, std::uint32_t callbackMessage, TrayPress press,
                      std::int16_t buttonsDown) {
    // Any other callback message delivers nothing.
    if (callbackMessage != WM_MOUSEMOVE) return;
    Runtime& rt = Runtime::current();
    PictureBox* box = rt.pictureBoxByHandle(pictureBox);
    if (box == nullptr || !box->owner().loaded()) return;
    const Single x =
        static_cast<Single>(mouseMessageFor(press)) * rt.backend().screen().twipsPerPixelX;
    box->MouseMove(buttonsDown, 0, x, 0);
}

TrayIconKey keyOf(const NOTIFYICONDATA& record) {
    // The window handle fills the upper 32 bits and the icon id the lower, so one id under two
    // windows names two icons.
    return (TrayIconKey(static_cast<std::uint32_t>(record.hWnd)) << 32) | record.uID;
}

}  // namespace

std::int32_t Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATA& record) {
    // A record whose cbSize is not 88 is refused with 0.
    if (record.cbSize != NOTIFYICONDATA::Size) return 0;
    Backend& backend = Runtime::current().backend();
    if (message == NIM_DELETE) return backend.removeTrayIcon(keyOf(record)) ? 1 : 0;
    // NIM_MODIFY and any other message return 0 and change nothing.
    if (message != NIM_ADD) return 0;
    const Picture* picture = (record.uFlags & NIF_ICON) ? Picture::byHandle(record.hIcon) : nullptr;
    const std::string tip = (record.uFlags & NIF_TIP) ? record.tip() : std::string();
    TrayPressHandler onPress;
    if (record.uFlags & NIF_MESSAGE) {
        // Without NIF_MESSAGE the handler stays empty, and presses are not delivered.
        onPress = [owner = record.hWnd, callback = record.uCallbackMessage](
                      TrayPress press, std::int16_t buttonsDown) {
            deliverTrayPress(owner, callback, press, buttonsDown);
        };
    }
    return backend.showTrayIcon(keyOf(record), picture, tip, std::move(onPress)) ? 1 : 0;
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
        // The ModalLoop scope ends before the form's position is set.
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
    // A refused target never reaches the backend; the caller gets launch_rule::Refused.
    if (launch_rule::refuse(file)) return launch_rule::Refused;
    Runtime& rt = Runtime::current();
    const std::int32_t result =
        rt.backend().shellExecute(verb, file, parameters, directory, showCommand);
    // A failure is reported to the user, and its code is still returned.
    if (shell::failed(result)) rt.reportShellFailure(result);
    return result;
}

}  // namespace platform
