// window_text: prints what a window of another program says, for desktop tests
// under wine (a message box's text cannot be copied there as on Windows).
//
//   window_text TITLE    the texts of the static controls of the visible top-level
//                        window with exactly that title, one per line
//
// Output is UTF-8; the exit status is 1 when no such window is shown.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

std::wstring textOf(HWND w) {
    const LRESULT length = SendMessageW(w, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got =
        SendMessageW(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

BOOL CALLBACK printStatic(HWND child, LPARAM) {
    wchar_t kind[32];
    if (GetClassNameW(child, kind, 32) && lstrcmpiW(kind, L"Static") == 0) {
        const std::wstring text = textOf(child);
        if (!text.empty()) std::printf("%s\n", utf8(text).c_str());
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_text TITLE\n");
        return 2;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    if (window == nullptr || !IsWindowVisible(window)) return 1;
    EnumChildWindows(window, printStatic, 0);
    std::fflush(stdout);
    return 0;
}
