#include "miniwindow/Form2.h"

#include "bookmarks/Module2.h"
#include "launchbar/Form1.h"
#include "launchbar/bolt_picture.h"
#include "miniwindow/Form4.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/winapi.h"

using platform::Single;

namespace {
constexpr std::uint32_t kSwpKeep = platform::SWP_NOMOVE | platform::SWP_NOSIZE;
constexpr const char* kNoTextMessage =
    "Brevant can only accept URLs in text form...but images from Microsoft Internet Explorer 5 "
    "are acceptable as URLs if they are links";
}  // namespace

Form2::Form2() : Form("Form2"), Picture1(*this, "Picture1"), Label1(*this, "Label1") {
    Label1.onMouseMove = [this](std::int16_t b, std::int16_t s, Single x, Single y) {
        Label1_MouseMove(b, s, x, y);
    };
    Picture1.onDblClick = [this] { Picture1_DblClick(); };
    Picture1.onOLEDragDrop = [this](platform::DataObject& d, std::int32_t& e, std::int16_t b,
                                    std::int16_t s, Single x,
                                    Single y) { Picture1_OLEDragDrop(d, e, b, s, x, y); };
}

void Form2::design() {
    setBorderStyle(platform::BorderStyle::None);
    setCaption("");
    setShowInTaskbar(false);
    setBackColor(0x00000000);
    setAccessibleName("Brevant drop window");
    setDesignClientSize(690, 480);

    (void)Picture1.Move(30, 0, 480, 480);
    Picture1.setPicture(&launchbar::boltPicture());
    (void)Picture1.setBackColor(0x00800000);
    Picture1.setToolTipText("Double-Click to restore");
    Picture1.setAcceptsDrops(true);
    Picture1.setDragOut(true);
    Picture1.setAccessibleName("Drop links here");

    (void)Label1.Move(510, 0, 165, 480);
    Label1.setCaption("");
    (void)Label1.setBackColor(0x00000080);
    Label1.setToolTipText("Drag red box to reposition");
    Label1.setAccessibleName("Move the drop window");
}

void Form2::Form_Load() {
    platform::App::setHelpFile(platform::App::Path() + "/" + "BrevantHelp.chm");
    platform::SetWindowPos(hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, kSwpKeep);
    (void)setTop(0);
    (void)setLeft(0);
    platform::form<Form4>().Show();
}

void Form2::Label1_MouseMove(std::int16_t Button, std::int16_t, Single, Single) {
    if (Button != platform::button::Left) return;
    platform::ReleaseCapture();
    platform::SendMessageA(hWnd(), platform::WM_NCLBUTTONDOWN, platform::HTCAPTION, 0);
}

void Form2::Picture1_DblClick() {
    Form1& bar = platform::form<Form1>();
    platform::SetWindowPos(hWnd(), platform::HWND_NOTOPMOST, 0, 0, 0, 0, kSwpKeep);
    platform::SetWindowPos(bar.hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, kSwpKeep);
    Hide();
    bar.Show();
    bar.Refresh();
}

void Form2::Picture1_OLEDragDrop(platform::DataObject& Data, std::int32_t&, std::int16_t,
                                 std::int16_t, Single, Single) {
    auto text = Data.GetData(platform::vbCFText);
    if (text) {
        Module2::Procedure_AddURL(text.value());
    } else if (text.error().number == platform::err::DataFormatMismatch) {
        platform::MsgBox(kNoTextMessage);
    } else {
        Module2::Procedure_AddURL("");
    }
}
