#include "platform/gui/win32/window_class.h"

namespace platform::gui::win32 {

void registerWindowClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    // A class registered before stays: the same name, the same procedure.
    RegisterClassExW(&wc);
}

}  // namespace platform::gui::win32
