// The picture box: its picture in the middle on its background colour, with
// an optional sunken border, and drops onto it.
#include <algorithm>
#include <memory>

#include "platform/gui/win32/controls.h"
#include "platform/gui/win32/drag_source.h"
#include "platform/gui/win32/icons.h"
#include "platform/gui/win32/paint_tools.h"
#include "platform/gui/win32/screen.h"

namespace platform::gui::win32 {

namespace {

class PictureBoxPeer : public ControlPeer {
public:
    PictureBoxPeer(PictureBox& box, HWND parent, int id, PeerContext& context)
        : ControlPeer(box, context), box_(box) {
        hwnd_ = createOwnWindow(this, parent, id, WS_TABSTOP, 0);
        if (box.acceptsDrops()) takeDrops();
    }

protected:
    void applyOwn(Change what) override {
        if (what == Change::Picture) {
            LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
            const LONG_PTR wanted =
                box_.borderSingle() ? (ex | WS_EX_CLIENTEDGE) : (ex & ~LONG_PTR(WS_EX_CLIENTEDGE));
            if (wanted != ex) {
                SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, wanted);
                ::SetWindowPos(
                    hwnd_, nullptr, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            }
        }
        if (what == Change::Picture || what == Change::Colours)
            InvalidateRect(hwnd_, nullptr, TRUE);
    }

    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: paint(); return 0;
            case WM_LBUTTONDOWN:
                pressedAt_ =
                    POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                break;
            case WM_MOUSEMOVE: {
                const LRESULT result = ControlPeer::message(message, wParam, lParam);
                if ((wParam & MK_LBUTTON) && GetCapture() == hwnd_ &&
                    beyondDragThreshold(pressedAt_, lParam))
                    dragOut();
                return result;
            }
            default: break;
        }
        return ControlPeer::message(message, wParam, lParam);
    }

private:
    // A picture that may be dragged out leaves as an image.
    void dragOut() {
        if (!attached_ || !box_.dragOut() || box_.picture() == nullptr) return;
        const std::string image = bitmapFileOf(box_.picture());
        if (image.empty()) return;
        // The press made no click: the desktop's drag loop takes the mouse.
        ::ReleaseCapture();
        win32::dragOut({{"image/bmp", image}});
    }

    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(dc, &client, brushOf(control_.state().backColor));
        if (const Picture* picture = box_.picture()) {
            // Drawn for 96 dpi: grown pixel by pixel to the window's dpi.
            const int dpi = context_.dpi;
            const int width = scaled(picture->width(), dpi);
            const int height = scaled(picture->height(), dpi);
            if (HICON icon = iconOf(picture, std::max(width, height))) {
                const int x = (client.right - width) / 2;
                const int y = (client.bottom - height) / 2;
                DrawIconEx(dc, x, y, icon, width, height, 0, nullptr, DI_NORMAL);
            }
        }
        EndPaint(hwnd_, &ps);
    }

    PictureBox& box_;
    POINT pressedAt_{};
};

}  // namespace

std::unique_ptr<ControlPeer> makePictureBoxPeer(PictureBox& box, HWND parent, int id,
                                                PeerContext& context) {
    return std::make_unique<PictureBoxPeer>(box, parent, id, context);
}

}  // namespace platform::gui::win32
