// The notification icon's presses, hiding the launchbar to the mini window,
// and Exit.
#include "launchbar/Form1.h"
#include "miniwindow/Form2.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace {
constexpr std::uint32_t kSwpKeep = platform::SWP_NOMOVE | platform::SWP_NOSIZE;
}

void Form1::Label6_Click() {
    mnuHide_Click();
}

void Form1::mnuHide_Click() {
    Form2& mini = platform::form<Form2>();
    platform::SetWindowPos(hWnd(), platform::HWND_NOTOPMOST, 0, 0, 0, 0, kSwpKeep);
    Hide();
    mini.Load();
    mini.Show();
    platform::SetWindowPos(mini.hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, kSwpKeep);
    mini.Refresh();
}

void Form1::Picture2_MouseMove(std::int16_t, std::int16_t, platform::Single X, platform::Single) {
    const platform::Single n = X / platform::Screen::TwipsPerPixelX();
    Form2& mini = platform::form<Form2>();
    if (n == static_cast<platform::Single>(platform::WM_LBUTTONDOWN)) {
        Hide();
        mini.Show();
        mini.Refresh();
    } else if (n == static_cast<platform::Single>(platform::WM_RBUTTONDOWN)) {
        Hide();
        mini.Hide();
    }
}

void Form1::mnuExit_Click() {
    const platform::Single step = Height() / 30;
    for (int i = 0; i < 29; ++i) {
        (void)setHeight(Height() - step);
        Refresh();
    }
    Procedure_RemoveIcon();
    Unload();
    platform::End();
}

void Form1::Procedure_RemoveIcon() {
    nid = platform::NOTIFYICONDATA{};
    nid.cbSize = platform::NOTIFYICONDATA::Size;
    nid.hWnd = Picture2.hWnd();
    nid.uID = 1;
    platform::Shell_NotifyIconA(platform::NIM_DELETE, nid);
}

void Form1::onTrayHostLost() {
    Form2* mini = platform::Runtime::current().existing<Form2>();
    if (Visible() || (mini != nullptr && mini->Visible())) return;
    // As a left press on the icon does.
    Form2& shown = platform::form<Form2>();
    shown.Show();
    shown.Refresh();
}

void Form1::comeForward() {
    // As a double-click on the mini window's bolt does.
    if (Form2* mini = platform::Runtime::current().existing<Form2>(); mini && mini->loaded()) {
        mini->Picture1_DblClick();
        return;
    }
    platform::SetWindowPos(hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, kSwpKeep);
    Show();
    Refresh();
}
