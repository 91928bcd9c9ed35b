// The combo box: an editable text field with a drop-down list. A pick from the
// list is a choice; typed text is only text.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/gui/win32/controls.h"
#include "platform/gui/win32/paint_tools.h"
#include "platform/gui/win32/screen.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

class ComboBoxPeer : public ControlPeer {
public:
    ComboBoxPeer(ComboBox& combo, HWND parent, int id, PeerContext& context)
        : ControlPeer(combo, context), combo_(combo) {
        adopt(CreateWindowExW(
            0, L"COMBOBOX", L"",
            WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL,
            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
            GetModuleHandleW(nullptr), nullptr));
    }

    void notified(WORD code) override {
        if (!attached_ || updating_) return;
        if (code == CBN_SELCHANGE) {
            const LRESULT picked = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
            if (picked != CB_ERR) combo_.nativePick(static_cast<int>(picked));
        } else if (code == CBN_EDITCHANGE) {
            combo_.nativeType(windowText());
        }
    }

protected:
    // The box's height is that of its field; the window also holds the dropped list.
    // Its width is its twips', or more where its longest item would not fit the field
    // beside this desktop's arrow (wider than the design's): the box grows to the right
    // until it does, so that every item shows whole, in the field and in the list.
    void applyGeometry() override {
        const auto& s = control_.state();
        const int items = std::max<int>(1, static_cast<int>(combo_.items().size()));
        const int itemHeight = static_cast<int>(SendMessageW(hwnd_, CB_GETITEMHEIGHT, 0, 0));
        const int dpi = context_.dpi;
        const int height = toPixels(s.height, dpi) + std::min(items, 12) * itemHeight + 2;
        const int width = toPixels(s.width, dpi);
        ::SetWindowPos(hwnd_, nullptr, toPixels(s.left, dpi), toPixels(s.top, dpi), width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (const int missing = widestItem() + kSlack - fieldRoom(); missing > 0)
            ::SetWindowPos(hwnd_, nullptr, 0, 0, width + missing, height,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void applyOwn(Change what) override {
        // Mirroring sends notifications of its own: they are not the user's.
        updating_ = true;
        if (what == Change::Items) {
            SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
            for (const auto& item : combo_.items()) {
                const std::wstring text = wide(item);
                SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            }
            applyGeometry();
        }
        if (what == Change::Items || what == Change::Selection) {
            SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo_.peekListIndex()), 0);
            SetWindowTextW(hwnd_, wide(combo_.peekText()).c_str());
            fitText();
            // The whole text in view, from its beginning.
            SendMessageW(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(0, 0));
        }
        updating_ = false;
    }

private:
    // The widest item in the box's own font at this dpi, in pixels.
    int widestItem() const {
        HDC dc = GetDC(hwnd_);
        HGDIOBJ previous = SelectObject(dc, fontOf(control_.state().font, context_.dpi));
        int widest = 0;
        for (const auto& item : combo_.items()) {
            const std::wstring text = wide(item);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max<int>(widest, size.cx);
        }
        SelectObject(dc, previous);
        ReleaseDC(hwnd_, dc);
        return widest;
    }

    // The room for text in the field beside the arrow, with the field's margins.
    int fieldRoom() const {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (!GetComboBoxInfo(hwnd_, &info)) return 0;
        return info.rcItem.right - info.rcItem.left - 2 * kFieldMargin;
    }

    // The face drawn may be wider than the one the window was laid out for: the font
    // narrows until the text fits the field beside the arrow, as it does in the design.
    void fitText() {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (!GetComboBoxInfo(hwnd_, &info)) return;
        const int room = fieldRoom();
        const std::wstring text = wide(combo_.peekText());
        Font font = control_.state().font;
        HDC dc = GetDC(hwnd_);
        for (;;) {
            HGDIOBJ previous = SelectObject(dc, fontOf(font, context_.dpi));
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SelectObject(dc, previous);
            // Not below 7 points, still easy to read: a text longer than that is cut at its end.
            if (size.cx <= room || font.size <= 7.0f) break;
            font.size -= 0.25f;
        }
        ReleaseDC(hwnd_, dc);
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(font, context_.dpi)), TRUE);
        // The field keeps a pixel on each side; the rest is room for the text. (A new
        // font gives the field the font's own margins: these come after it.)
        if (info.hwndItem)
            SendMessageW(info.hwndItem, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                         MAKELPARAM(kFieldMargin, kFieldMargin));
    }

    std::string windowText() const {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
        const int n = GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()));
        text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
        return utf8(text);
    }

    static constexpr int kFieldMargin = 1;
    static constexpr int kSlack = 1;  // a pixel to spare after the longest item

    ComboBox& combo_;
    bool updating_ = false;
};

}  // namespace

std::unique_ptr<ControlPeer> makeComboBoxPeer(ComboBox& combo, HWND parent, int id,
                                              PeerContext& context) {
    return std::make_unique<ComboBoxPeer>(combo, parent, id, context);
}

}  // namespace platform::gui::win32
