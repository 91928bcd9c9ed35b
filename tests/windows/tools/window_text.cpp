// window_text: prints what a window of another program says, for desktop tests
// under wine (a message box's text cannot be copied there as on Windows).
//
//   window_text TITLE    the texts of the static and edit controls of the visible
//                        top-level window with exactly that title, one per line
//   window_text --rows   the rows of the list boxes in Brevant's windows, shown or
//                        hidden, one per line (the bar's list while the mini
//                        window stands in for it)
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

BOOL CALLBACK printTexts(HWND child, LPARAM) {
    wchar_t kind[32];
    if (GetClassNameW(child, kind, 32) &&
        (lstrcmpiW(kind, L"Static") == 0 || lstrcmpiW(kind, L"Edit") == 0)) {
        const std::wstring text = textOf(child);
        if (!text.empty()) std::printf("%s\n", utf8(text).c_str());
    }
    return TRUE;
}

BOOL CALLBACK printRows(HWND child, LPARAM) {
    wchar_t kind[32];
    if (!GetClassNameW(child, kind, 32) || lstrcmpiW(kind, L"ListBox") != 0) return TRUE;
    const LRESULT count = SendMessageW(child, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(child, LB_GETTEXTLEN, i, 0);
        if (length == LB_ERR) continue;
        std::wstring row(static_cast<std::size_t>(length) + 1, L'\0');
        const LRESULT got =
            SendMessageW(child, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()));
        row.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
        std::printf("%s\n", utf8(row).c_str());
    }
    return TRUE;
}

BOOL CALLBACK rowsOfWindow(HWND window, LPARAM) {
    wchar_t kind[32];
    if (GetClassNameW(window, kind, 32) && lstrcmpW(kind, L"BrevantWindow") == 0)
        EnumChildWindows(window, printRows, 0);
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_text TITLE | --rows\n");
        return 2;
    }
    if (lstrcmpW(argv[1], L"--rows") == 0) {
        EnumWindows(rowsOfWindow, 0);
        std::fflush(stdout);
        return 0;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    if (window == nullptr || !IsWindowVisible(window)) return 1;
    EnumChildWindows(window, printTexts, 0);
    std::fflush(stdout);
    return 0;
}
