// The list box: rows, selection, colours, drops onto it, and dragging the
// selected row out as text.
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/list_rows.h"
#include "platform/gui/win32/controls.h"
#include "platform/gui/win32/drag_source.h"
#include "platform/gui/win32/paint_tools.h"
#include "platform/gui/win32/screen.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

class ListBoxPeer : public ControlPeer {
public:
    ListBoxPeer(ListBox& list, HWND parent, int id, PeerContext& context)
        : ControlPeer(list, context), list_(list) {
        // Drawn by the peer, so that a row too long for the list ends in "…" at its edge.
        adopt(CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                              WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
                                  LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr));
        if (list.acceptsDrops()) takeDrops();
    }

    HBRUSH colours(HDC dc) override {
        const auto& s = control_.state();
        SetTextColor(dc, colourRef(s.foreColor));
        SetBkColor(dc, colourRef(s.backColor));
        return brushOf(s.backColor);
    }

    // A row as the desktop's list draws it (its colours, a pixel in from the left, the
    // focus rectangle), its text ending in "…" where the list is too narrow for it.
    bool drawItem(const DRAWITEMSTRUCT& item) override {
        HDC dc = item.hDC;
        RECT r = item.rcItem;
        if (item.itemID != static_cast<UINT>(-1) && item.itemAction != ODA_FOCUS) {
            const auto& s = control_.state();
            const bool selected = (item.itemState & ODS_SELECTED) != 0;
            FillRect(dc, &r, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : brushOf(s.backColor));
            SetTextColor(dc, selected                          ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                             : (item.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT)
                                                               : colourRef(s.foreColor));
            SetBkMode(dc, TRANSPARENT);
            const LRESULT length = SendMessageW(hwnd_, LB_GETTEXTLEN, item.itemID, 0);
            std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
            const LRESULT got =
                SendMessageW(hwnd_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
            // The list hands its rows a device context with its font in it already: each
            // selection of a font is a look-up of the X server's font settings under wine.
            const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
            HGDIOBJ previous = nullptr;
            if (font != nullptr && GetCurrentObject(dc, OBJ_FONT) != font)
                previous = SelectObject(dc, font);
            RECT inside = r;
            inside.left += 1;
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside,
                      DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            if (previous != nullptr) SelectObject(dc, previous);
        }
        if ((item.itemState & ODS_FOCUS) != 0 || item.itemAction == ODA_FOCUS)
            DrawFocusRect(dc, &r);
        return true;
    }

    // Below the selected row, brought into view; the list's corner when none is selected.
    POINT menuAnchor() const override {
        const int row = list_.peekListIndex();
        RECT r;
        if (row < 0 ||
            SendMessageW(hwnd_, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            return ControlPeer::menuAnchor();
        RECT client;
        GetClientRect(hwnd_, &client);
        if (r.top < 0 || r.bottom > client.bottom) {
            SendMessageW(hwnd_, LB_SETTOPINDEX, row, 0);
            SendMessageW(hwnd_, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
        }
        POINT at{r.left + (r.bottom - r.top) / 2, r.bottom};
        ClientToScreen(hwnd_, &at);
        return at;
    }

    void notified(WORD code) override {
        if (!attached_ || code != LBN_SELCHANGE) return;
        // The selected row, not the row with the focus rectangle, is the list's choice.
        const LRESULT chosen = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
        list_.nativeSelect(chosen == LB_ERR ? -1 : static_cast<int>(chosen));
    }

protected:
    void applyOwn(Change what) override {
        switch (what) {
            case Change::Colours: InvalidateRect(hwnd_, nullptr, TRUE); break;
            case Change::Items: mendRows(); break;
            case Change::Selection: select(); break;
            default: break;
        }
    }

    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SETFONT) {
            // An owner-drawn list keeps its rows' height: each row is one line of the font.
            const LRESULT result = ControlPeer::message(message, wParam, lParam);
            fitRowHeight(reinterpret_cast<HFONT>(wParam));
            return result;
        }
        if (message == WM_LBUTTONDOWN) {
            pressedAt_ =
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const LRESULT hit = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, lParam);
            dragArmed_ = list_.dragOut() && HIWORD(hit) == 0 && LOWORD(hit) < list_.rows().size();
        } else if (message == WM_LBUTTONUP || message == WM_CAPTURECHANGED) {
            dragArmed_ = false;
        } else if (message == WM_MOUSEMOVE && dragArmed_ && (wParam & MK_LBUTTON) &&
                   beyondDragThreshold(pressedAt_, lParam)) {
            dragArmed_ = false;
            dragOut();
            return 0;
        }
        return ControlPeer::message(message, wParam, lParam);
    }

private:
    // The selected row leaves exactly as the list holds it, with its link beside it.
    void dragOut() {
        const int row = list_.peekListIndex();
        if (row < 0 || row >= static_cast<int>(list_.rows().size())) return;
        const auto formats = list_.dragFormats(row);
        // The list stops following the pointer; the desktop's drag loop takes over.
        ::ReleaseCapture();
        win32::dragOut(formats);
    }

    void mendRows() {
        const auto& rows = list_.rows();
        const std::size_t same = rowsKept(shown_, rows);
        // A list not on the screen yet (a window filled before it is first shown, a row at
        // a time) has nothing to redraw: its rows are painted once, when it is shown.
        const bool onScreen = IsWindowVisible(hwnd_) != FALSE;
        if (onScreen) SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
        for (std::size_t n = shown_.size(); n > same; --n)
            SendMessageW(hwnd_, LB_DELETESTRING, n - 1, 0);
        shown_.resize(same);
        for (std::size_t i = same; i < rows.size(); ++i) {
            const std::wstring text = wide(shownRow(rows[i]));
            SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            shown_.push_back(rows[i]);
        }
        select();
        if (!onScreen) return;
        SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    void fitRowHeight(HFONT font) {
        HDC dc = GetDC(hwnd_);
        HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(hwnd_, dc);
        if (metrics.tmHeight > 0) SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, metrics.tmHeight);
    }

    void select() {
        SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(list_.peekListIndex()), 0);
    }

    ListBox& list_;
    std::vector<std::string> shown_;
    POINT pressedAt_{};
    bool dragArmed_ = false;
};

}  // namespace

std::unique_ptr<ControlPeer> makeListBoxPeer(ListBox& list, HWND parent, int id,
                                             PeerContext& context) {
    return std::make_unique<ListBoxPeer>(list, parent, id, context);
}

}  // namespace platform::gui::win32
