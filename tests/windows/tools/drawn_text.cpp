// drawn_text: how the lists and combo boxes of another program's window fit their
// text, for desktop tests under wine, read through the Win32 API and the window's
// own pixels.
//
//   drawn_text combo TITLE     for each combo box of the shown window with that
//                              title, one line for each item of its list and one
//                              for its field: "NAME WIDTH ROOM" (NAME "field" or the
//                              item's text), the text's width in the font it is
//                              drawn with and the room it has there, in pixels
//   drawn_text row-end TITLE ROW
//                              how that row of its list box ends: "whole" (before
//                              the list's edge), "ellipsis" (cut, and ending in "…")
//                              or "cut" (cut at the edge, mid-letter), "empty" when
//                              nothing is drawn there; TITLE may be empty (the
//                              launchbar's)
//
// The exit status is 1 when no such window or control is shown.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

std::vector<HWND> childrenOfClass(HWND window, const wchar_t* kind) {
    struct Search {
        const wchar_t* kind;
        std::vector<HWND> found;
    } search{kind, {}};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM self) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(self);
            wchar_t name[32];
            if (GetClassNameW(child, name, 32) && lstrcmpiW(name, s.kind) == 0 &&
                IsWindowVisible(child))
                s.found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The width of text in the font window draws with.
int textWidth(HWND window, const std::wstring& text) {
    HDC dc = GetDC(window);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return size.cx;
}

// The shown top-level window with that title (the launchbar's is empty) that holds a
// shown child of that class.
HWND windowWith(const std::wstring& title, const wchar_t* kind) {
    struct Search {
        const std::wstring& title;
        const wchar_t* kind;
        HWND found;
    } search{title, kind, nullptr};
    EnumWindows(
        [](HWND window, LPARAM self) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(self);
            wchar_t text[256] = {};
            GetWindowTextW(window, text, 256);
            if (!IsWindowVisible(window) || s.title != text ||
                childrenOfClass(window, s.kind).empty())
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int combos(HWND window) {
    const std::vector<HWND> found = childrenOfClass(window, L"ComboBox");
    for (HWND combo : found) {
        // The dropped list: its border, and a pixel of margin each side of the text.
        const int listRoom = static_cast<int>(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0)) - 4;
        const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)),
                              L'\0');
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            std::printf("%s %d %d\n", utf8(item).c_str(), textWidth(combo, item), listRoom);
        }
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(combo, &info) && info.hwndItem != nullptr) {
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(info.hwndItem)) + 1,
                              L'\0');
            text.resize(static_cast<std::size_t>(
                GetWindowTextW(info.hwndItem, text.data(), static_cast<int>(text.size()))));
            RECT room{};
            SendMessageW(info.hwndItem, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
            std::printf("field %d %d\n", textWidth(info.hwndItem, text),
                        static_cast<int>(room.right - room.left));
        }
    }
    return found.empty() ? 1 : 0;
}

int rowEnd(HWND window, int index) {
    const std::vector<HWND> found = childrenOfClass(window, L"ListBox");
    if (found.empty()) return 1;
    HWND list = found.front();
    RECT row{};
    if (SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row)) == LB_ERR)
        return 1;
    const int width = row.right - row.left;
    const int height = row.bottom - row.top;
    // The row's pixels, as the list drew them.
    HDC screen = GetDC(list);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, row.left, row.top, SRCCOPY);
    std::vector<COLORREF> pixels(static_cast<std::size_t>(width * height));
    std::map<COLORREF, int> counts;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] = GetPixel(memory, x, y);
            ++counts[GetPixel(memory, x, y)];
        }
    // Where the font's letters stand: "…" has ink only in the lowest rows above it.
    HGDIOBJ font =
        SelectObject(screen, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SIZE dots{};
    GetTextExtentPoint32W(screen, L"\u2026", 1, &dots);
    SelectObject(screen, font);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(list, screen);

    COLORREF background = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) background = colour, most = n;
    const auto ink = [&](int x, int y) {
        return pixels[static_cast<std::size_t>(y * width + x)] != background;
    };
    int last = -1;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (ink(x, y)) last = x;
    // Ink above the dots' height, in the last glyph's columns, is a letter.
    const int dotTop = metrics.tmAscent - std::max(3, static_cast<int>(metrics.tmAscent) / 4);
    bool letter = false;
    for (int x = std::max(0, last - static_cast<int>(dots.cx) + 2); x <= last; ++x)
        for (int y = 0; y < std::min(height, std::max(0, dotTop)); ++y)
            letter = letter || ink(x, y);
    const char* end = last < 0            ? "empty"
                      : last >= width - 3 ? "cut"
                      : letter            ? "whole"
                                          : "ellipsis";
    std::printf("%s\n", end);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (!((mode == L"combo" && argc == 3) || (mode == L"row-end" && argc == 4))) {
        std::fprintf(stderr, "usage: drawn_text combo TITLE | row-end TITLE ROW\n");
        return 2;
    }
    HWND window = windowWith(argv[2], mode == L"combo" ? L"ComboBox" : L"ListBox");
    if (window == nullptr) return 1;
    const int status = mode == L"combo" ? combos(window) : rowEnd(window, _wtoi(argv[3]));
    std::fflush(stdout);
    return status;
}
