#include "platform/gui/win32/dialogs.h"

#include "platform/gui/win32/windows_api.h"

#include <vector>

#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

void showMessageBox(const std::string& text, const std::string& caption) {
    // Modal for the whole program, above every window, as a message of the program.
    MessageBoxW(nullptr, wide(text).c_str(), wide(caption).c_str(),
                MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST);
}

namespace {

constexpr int kPromptId = 100;
constexpr int kTextId = 101;

// A dialog template in memory: DLGTEMPLATE, then DLGITEMTEMPLATEs, in 16-bit units.
class DialogTemplate {
public:
    DialogTemplate(const std::wstring& title, short width, short height) {
        DLGTEMPLATE head{};
        head.style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | DS_SETFOREGROUND | WS_POPUP |
                     WS_CAPTION | WS_SYSMENU;
        head.dwExtendedStyle = WS_EX_TOPMOST;
        head.cx = width;
        head.cy = height;
        append(&head, sizeof head);
        units_.push_back(0);  // no menu
        units_.push_back(0);  // the standard dialog class
        text(title);
        units_.push_back(8);  // point size of the dialog font
        text(L"MS Shell Dlg");
    }

    void item(const wchar_t* windowClass, const std::wstring& caption, int id, DWORD style, short x,
              short y, short cx, short cy, DWORD exStyle = 0) {
        if (units_.size() % 2) units_.push_back(0);  // items start on a 32-bit boundary
        ++count();
        DLGITEMTEMPLATE it{};
        it.style = style | WS_CHILD | WS_VISIBLE;
        it.dwExtendedStyle = exStyle;
        it.x = x;
        it.y = y;
        it.cx = cx;
        it.cy = cy;
        it.id = static_cast<WORD>(id);
        append(&it, sizeof it);
        text(windowClass);
        text(caption);
        units_.push_back(0);  // no creation data
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(units_.data()); }

private:
    void append(const void* p, std::size_t bytes) {
        const auto* u = static_cast<const WORD*>(p);
        units_.insert(units_.end(), u, u + bytes / sizeof(WORD));
    }
    void text(const std::wstring& s) {
        for (wchar_t c : s) units_.push_back(static_cast<WORD>(c));
        units_.push_back(0);
    }
    WORD& count() { return reinterpret_cast<DLGTEMPLATE*>(units_.data())->cdit; }

    std::vector<WORD> units_;
};

// The program's other windows take no input while a modal box is open, as with a
// task-modal message box.
class OtherWindowsDisabled {
public:
    OtherWindowsDisabled() {
        EnumThreadWindows(GetCurrentThreadId(), &OtherWindowsDisabled::disable,
                          reinterpret_cast<LPARAM>(this));
    }
    ~OtherWindowsDisabled() {
        for (HWND w : disabled_)
            if (IsWindow(w)) EnableWindow(w, TRUE);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK disable(HWND w, LPARAM self) {
        if (IsWindowVisible(w) && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            reinterpret_cast<OtherWindowsDisabled*>(self)->disabled_.push_back(w);
        }
        return TRUE;
    }
    std::vector<HWND> disabled_;
};

struct PromptState {
    std::wstring prompt;
    std::wstring initial;
    std::wstring typed;
};

INT_PTR CALLBACK promptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            auto* state = reinterpret_cast<PromptState*>(lParam);
            SetDlgItemTextW(dialog, kPromptId, state->prompt.c_str());
            SetDlgItemTextW(dialog, kTextId, state->initial.c_str());
            HWND field = GetDlgItem(dialog, kTextId);
            SendMessageW(field, EM_SETSEL, 0, -1);
            SetFocus(field);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrW(dialog, DWLP_USER));
                HWND field = GetDlgItem(dialog, kTextId);
                state->typed.assign(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1,
                                    L'\0');
                const int n = GetWindowTextW(field, state->typed.data(),
                                             static_cast<int>(state->typed.size()));
                state->typed.resize(static_cast<std::size_t>(n > 0 ? n : 0));
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

INT_PTR CALLBACK longTextProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemTextW(dialog, kTextId, reinterpret_cast<const wchar_t*>(lParam));
            SetFocus(GetDlgItem(dialog, IDOK));
            return FALSE;  // the focus is set
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace

void showLongText(const std::string& text, const std::string& caption) {
    // In dialog units, which follow the font and the scale: 300 by 220 are about 450 by
    // 360 pixels at 100 %, 900 by 720 at 200 %, where the screen is twice as high too.
    DialogTemplate t(wide(caption), 300, 220);
    t.item(L"EDIT", L"", kTextId,
           ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, 7, 7, 286, 184,
           WS_EX_CLIENTEDGE);
    t.item(L"BUTTON", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 123, 199, 54, 14);
    // The edit control breaks lines at CR LF.
    std::wstring lines;
    for (const wchar_t c : wide(text)) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    const OtherWindowsDisabled modal;
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), nullptr, &longTextProc,
                            reinterpret_cast<LPARAM>(lines.c_str()));
}

std::optional<std::string> askForText(const std::string& prompt, const std::string& title,
                                      const std::string& initial) {
    // The classic prompt's layout, in dialog units: the message at the top left, OK and
    // Cancel on the right, the text field across the bottom.
    DialogTemplate t(wide(title), 218, 86);
    t.item(L"STATIC", L"", kPromptId, SS_LEFT | SS_NOPREFIX, 7, 7, 150, 52);
    t.item(L"BUTTON", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 164, 7, 47, 14);
    t.item(L"BUTTON", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 164, 25, 47, 14);
    t.item(L"EDIT", L"", kTextId, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 7, 65, 204, 13);
    PromptState state{wide(prompt), wide(initial), {}};
    const OtherWindowsDisabled modal;
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), nullptr,
                                                   &promptProc, reinterpret_cast<LPARAM>(&state));
    if (result != IDOK) return std::nullopt;
    return utf8(state.typed);
}

}  // namespace platform::gui::win32
