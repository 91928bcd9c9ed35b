#include "platform/gui/win32/wine.h"

#include "platform/gui/win32/windows_api.h"

#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

bool runningUnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

std::string repairedDropText(const std::wstring& text) {
    if (!runningUnderWine()) return utf8(text);
    std::string bytes;
    bool multiByte = false;
    for (wchar_t unit : text) {
        if (unit > 0xFF) return utf8(text);
        if (unit >= 0x80) multiByte = true;
        bytes += static_cast<char>(unit);
    }
    if (!multiByte) return bytes;
    // Valid UTF-8 only: the conversion fails on any bad sequence.
    const int valid = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                          static_cast<int>(bytes.size()), nullptr, 0);
    return valid > 0 ? bytes : utf8(text);
}

}  // namespace platform::gui::win32
