// drawn_text: how the lists and combo boxes of another program's window fit their
// text, for desktop tests under wine, read from what the screen shows.
//
//   drawn_text combo TITLE     for each combo box of the shown window with that
//                              title, one line for its field and one for each row
//                              of its list (which it drops and closes): "NAME LAST
//                              WIDTH" (NAME "field" or the row's text), the last
//                              column with ink and the room's width, in pixels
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

// What the screen shows in a rectangle of window's client area: its pixels, and the
// colour of its background.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF background = 0;

    bool ink(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)] != background;
    }
    // The rightmost column with ink; -1 for none.
    int lastInk() const {
        int last = -1;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (ink(x, y)) last = x;
        return last;
    }
};

Shot shoot(HWND window, RECT r) {
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    Shot shot;
    shot.width = r.right - r.left;
    shot.height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, shot.width, shot.height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, r.left, r.top, SRCCOPY);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The first column is the margin before the text: the background, also under a
    // selection's highlight, which counts as ink.
    if (!shot.pixels.empty())
        shot.background = shot.pixels[static_cast<std::size_t>(shot.height / 2 * shot.width)];
    return shot;
}

std::wstring itemText(HWND control, UINT lengthMessage, UINT textMessage, LRESULT i) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, lengthMessage, i, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(control, textMessage, i, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// Each combo box's field, and each row of its dropped list: "NAME LAST WIDTH", the last
// column with ink and the width of the room. Text cut at the room's edge has ink in
// its last columns.
int combos(HWND window) {
    const std::vector<HWND> found = childrenOfClass(window, L"ComboBox");
    for (HWND combo : found) {
        // Its field and its dropped list, found by their classes: GetComboBoxInfo does not
        // reach into another program.
        HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
        if (edit == nullptr) continue;
        RECT field{};
        GetClientRect(edit, &field);
        const Shot shot = shoot(edit, field);
        std::printf("field %d %d\n", shot.lastInk(), shot.width);

        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        Sleep(300);
        HWND list = nullptr;
        for (HWND w = FindWindowExW(nullptr, nullptr, L"ComboLBox", nullptr); w != nullptr;
             w = FindWindowExW(nullptr, w, L"ComboLBox", nullptr))
            if (IsWindowVisible(w)) list = w;
        const LRESULT count = list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
        for (LRESULT i = 0; i < count; ++i) {
            RECT row{};
            if (SendMessageW(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&row)) == LB_ERR)
                continue;
            const Shot item = shoot(list, row);
            std::printf("%s %d %d\n", utf8(itemText(list, LB_GETTEXTLEN, LB_GETTEXT, i)).c_str(),
                        item.lastInk(), item.width);
        }
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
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
    const Shot shot = shoot(list, row);
    const int last = shot.lastInk();
    // "…" has ink only in its lowest rows: the letters' ink stands higher, over at least
    // a third of the row.
    bool letter = false;
    const int dotsWidth = std::max(3, shot.height / 2);  // within "…" at any dpi
    for (int x = std::max(0, last - dotsWidth + 1); x <= last; ++x)
        for (int y = 0; y < shot.height * 55 / 100; ++y) letter = letter || shot.ink(x, y);
    const char* end = last < 0                 ? "empty"
                      : !letter                ? "ellipsis"
                      : last >= shot.width - 3 ? "cut"
                                               : "whole";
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
