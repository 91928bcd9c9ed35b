// The desktop operations the windows call by their classic names: window
// z-order, the notification icon, the window-move request and shell open.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

inline constexpr Handle HWND_TOPMOST = -1;
inline constexpr Handle HWND_NOTOPMOST = -2;
inline constexpr std::uint32_t SWP_NOSIZE = 1;
inline constexpr std::uint32_t SWP_NOMOVE = 2;

inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_MODIFY = 1;
inline constexpr std::uint32_t NIM_DELETE = 2;
inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;

inline constexpr std::uint32_t WM_MOUSEMOVE = 0x200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x205;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x207;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 0xA1;
inline constexpr std::int32_t HTCAPTION = 2;

inline constexpr std::int32_t SW_HIDE = 0;
inline constexpr std::int32_t SW_SHOWNORMAL = 1;
inline constexpr std::int32_t SW_SHOWDEFAULT = 10;

// The 88-byte ANSI notification-icon record: six 32-bit fields, then a 64-byte tip.
struct NOTIFYICONDATA {
    std::uint32_t cbSize = 0;
    Handle hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    Handle hIcon = 0;
    std::array<char, 64> szTip{};

    static constexpr std::size_t Size = 88;
    // The record as it is laid out in memory: integers little-endian, then the tip's bytes.
    std::array<std::uint8_t, Size> bytes() const;
    // The tip up to its first NUL.
    std::string tip() const;
};

// Makes a window topmost (HWND_TOPMOST) or not (HWND_NOTOPMOST); with flags
// SWP_NOMOVE | SWP_NOSIZE its position and size stay. Nonzero on success.
std::int32_t SetWindowPos(Handle hwnd, Handle insertAfter, std::int32_t x, std::int32_t y,
                          std::int32_t cx, std::int32_t cy, std::uint32_t flags);

// Adds (NIM_ADD) or removes (NIM_DELETE) a notification icon. Presses on the icon
// come back as the record's callback message to the picture box whose handle is hWnd:
// its MouseMove event, with X the mouse message number times the screen's twips per
// pixel and the buttons then down. Nonzero on success.
std::int32_t Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATA& record);

// Together with SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0): an interactive
// move of the window with the left button, returning when the button is released.
std::int32_t ReleaseCapture();
std::int32_t SendMessageA(Handle hwnd, std::uint32_t message, std::int32_t wParam,
                          std::int32_t lParam);

// Asks the desktop to open a target. Above 32 (or below 0): accepted; 0 to 32: a failure
// code, which the user is told in a message box with the failure's words (on desktops
// whose shell does not say it itself).
std::int32_t ShellExecuteA(Handle owner, const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& directory,
                           std::int32_t showCommand);

}  // namespace platform
