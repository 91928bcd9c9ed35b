// The label: text the program paints itself in the label's colours, aligned
// and wrapped as the label says, with an optional single-line border.
#include <memory>

#include "platform/gui/win32/controls.h"
#include "platform/gui/win32/paint_tools.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

class LabelPeer : public ControlPeer {
public:
    LabelPeer(Label& label, HWND parent, int id, PeerContext& context)
        : ControlPeer(label, context), label_(label) {
        hwnd_ = createOwnWindow(this, parent, id, 0, 0);
    }

protected:
    void applyOwn(Change what) override {
        if (what == Change::Colours) {
            // The border lives in the label's colours' change.
            LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
            const LONG_PTR wanted =
                label_.borderSingle() ? (style | WS_BORDER) : (style & ~LONG_PTR(WS_BORDER));
            if (wanted != style) {
                SetWindowLongPtrW(hwnd_, GWL_STYLE, wanted);
                ::SetWindowPos(
                    hwnd_, nullptr, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            }
        }
        if (what == Change::Colours || what == Change::Text || what == Change::Font)
            InvalidateRect(hwnd_, nullptr, TRUE);
    }

    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
            case WM_PAINT: paint(); return 0;
            case WM_SETFONT: return 0;  // the font comes from the label's state
            default: return ControlPeer::message(message, wParam, lParam);
        }
    }

private:
    // The face drawn may be wider than the one the window was laid out for: a wrapped
    // label whose text does not fit its box is drawn slightly smaller instead of losing
    // its last lines.
    Font fittingFont(HDC dc, const std::wstring& text, const RECT& box, UINT format) const {
        Font font = control_.state().font;
        for (;;) {
            SelectObject(dc, fontOf(font, context_.dpi));
            RECT needed = box;
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                      format | DT_CALCRECT);
            if (needed.bottom <= box.bottom || font.size <= 6.0f) return font;
            font.size -= 0.25f;
        }
    }

    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT client;
        GetClientRect(hwnd_, &client);
        const auto& s = control_.state();
        FillRect(dc, &client, brushOf(s.backColor));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colourRef(s.foreColor));
        HGDIOBJ previous = SelectObject(dc, fontOf(s.font, context_.dpi));
        UINT format = DT_NOPREFIX | DT_TOP;
        switch (label_.alignment()) {
            case Alignment::Left: format |= DT_LEFT; break;
            case Alignment::Right: format |= DT_RIGHT; break;
            case Alignment::Centre: format |= DT_CENTER; break;
        }
        if (label_.wordWrap()) format |= DT_WORDBREAK;
        const std::wstring text = wide(label_.peekCaption());
        if (label_.wordWrap())
            SelectObject(dc, fontOf(fittingFont(dc, text, client, format), context_.dpi));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
        SelectObject(dc, previous);
        EndPaint(hwnd_, &ps);
    }

    Label& label_;
};

}  // namespace

std::unique_ptr<ControlPeer> makeLabelPeer(Label& label, HWND parent, int id,
                                           PeerContext& context) {
    return std::make_unique<LabelPeer>(label, parent, id, context);
}

}  // namespace platform::gui::win32
