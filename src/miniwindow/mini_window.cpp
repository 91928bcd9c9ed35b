#include "miniwindow/mini_window.h"

#include "miniwindow/flash_window.h"
#include "pictures/bolt.h"
#include "platform/forms/runtime.h"
#include "platform/forms/services.h"

using platform::Single;

namespace {
constexpr const char* kNoTextMessage =
    "Brevant can only accept URLs in text form...but images from Microsoft Internet Explorer 5 "
    "are acceptable as URLs if they are links";
}  // namespace

MiniWindow::MiniWindow(bookmarks::BookmarkList& bookmarks,
                       std::function<platform::Form&()> launchbar)
    : Form("Form2"),
      bolt(*this, "Picture1"),
      moveBox(*this, "Label1"),
      bookmarks_(bookmarks),
      launchbar_(std::move(launchbar)) {
    moveBox.onMouseMove = [this](std::int16_t b, std::int16_t s, Single x, Single y) {
        onMoveBoxMouseMove(b, s, x, y);
    };
    bolt.onDblClick = [this] { onBoltDoubleClick(); };
    bolt.onOLEDragDrop = [this](platform::DataObject& d, std::int32_t& e, std::int16_t b,
                                std::int16_t s, Single x,
                                Single y) { onBoltDrop(d, e, b, s, x, y); };
}

void MiniWindow::design() {
    setBorderStyle(platform::BorderStyle::None);
    setCaption("");
    setShowInTaskbar(false);
    setBackColor(0x00000000);
    setAccessibleName("Brevant drop window");
    setDesignClientSize(690, 480);

    (void)bolt.Move(30, 0, 480, 480);
    bolt.setPicture(&pictures::bolt());
    (void)bolt.setBackColor(0x00800000);
    bolt.setToolTipText("Double-Click to restore");
    bolt.setAcceptsDrops(true);
    bolt.setDragOut(true);
    bolt.setAccessibleName("Drop links here");

    (void)moveBox.Move(510, 0, 165, 480);
    moveBox.setCaption("");
    (void)moveBox.setBackColor(0x00000080);
    moveBox.setToolTipText("Drag red box to reposition");
    moveBox.setAccessibleName("Move the drop window");
}

void MiniWindow::onLoad() {
    platform::App::setHelpFile(platform::App::HelpPath());
    setTopmost(true);
    // The top-left corner of the monitor the launchbar is on.
    const platform::Monitor monitor = platform::Screen::MonitorOf(launchbar_(), *this);
    (void)setTop(monitor.top);
    (void)setLeft(monitor.left);
    platform::form<FlashWindow>().Show();
}

void MiniWindow::onMoveBoxMouseMove(std::int16_t buttons, std::int16_t, Single, Single) {
    if (buttons == platform::button::Left) moveWithMouse();
}

void MiniWindow::onBoltDoubleClick() {
    platform::Form& bar = launchbar_();
    setTopmost(false);
    bar.setTopmost(true);
    Hide();
    bar.Show();
    bar.Refresh();
}

void MiniWindow::onBoltDrop(platform::DataObject& data, std::int32_t&, std::int16_t, std::int16_t,
                            Single, Single) {
    auto text = data.GetData(platform::vbCFText);
    if (text) {
        bookmarks_.add(text.value());
    } else if (text.error().number == platform::err::DataFormatMismatch) {
        platform::MsgBox(kNoTextMessage);
    } else {
        bookmarks_.add("");
    }
}
