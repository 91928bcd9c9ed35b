#include "launchbar/launchbar_window.h"

#include <algorithm>

#include "bookmarks/bookmark_entry.h"
#include "pictures/bolt.h"
#include "platform/forms/conversions.h"
#include "platform/forms/services.h"

using platform::Alignment;
using platform::Single;

namespace {
constexpr const char* kTip = "Left to restore, Right to minimize";
}

LaunchbarWindow::LaunchbarWindow(bookmarks::BookmarkList& bookmarks)
    : Form("Form1"),
      bookmarkList(bookmarks),
      list(*this, "ListBox2"),
      hideLabel(*this, "Label6"),
      moveLabel(*this, "Label8") {
    list.onOLEDragDrop = [this](platform::DataObject& d, std::int32_t& e, std::int16_t b,
                                std::int16_t s, Single x,
                                Single y) { onListDrop(d, e, b, s, x, y); };
    list.onDblClick = [this] { onListDoubleClick(); };
    list.onMouseDown = [this](std::int16_t b, std::int16_t s, Single x, Single y) {
        onListPress(b, s, x, y);
    };
    list.onKeyDown = [this](std::int16_t& k, std::int16_t s) { onListKeyDown(k, s); };
    // A row dragged out offers the address it stands for beside its text.
    list.rowLink = bookmarks::expandEntry;
    hideLabel.onClick = [this] { onHideLabelClick(); };
    moveLabel.onMouseDown = [this](std::int16_t b, std::int16_t s, Single x, Single y) {
        onMoveLabelPress(b, s, x, y);
    };
    trayIcon.onPress = [this](platform::TrayPress press) { onTrayIconPress(press); };
    bookmarkList.showIn(list);
    bookmarkList.onAppearance = [this](const bookmarks::Appearance& look) {
        applyAppearance(look);
    };

    buildCommandMenu();
}

void LaunchbarWindow::design() {
    setBorderStyle(platform::BorderStyle::SizableNoCaption);
    setCaption("");
    setShowInTaskbar(false);
    setBackColor(0x00400000);
    setIcon(&pictures::bolt());
    setAccessibleName("Brevant launchbar");
    setDesignClientSize(1785, 4650);

    (void)list.Move(30, 240, 1755, 4320);
    (void)list.setBackColor(0x00FFFFFF);
    list.setDragOut(true);
    list.setAcceptsDrops(true);
    list.setTabIndex(0);
    list.setAccessibleName("Bookmarks");

    (void)hideLabel.Move(0, 0, 525, 225);
    hideLabel.setCaption("Hide");
    (void)hideLabel.setBackColor(0x00800000);
    (void)hideLabel.setForeColor(0x000000FF);
    hideLabel.setTabIndex(3);
    hideLabel.setAccessibleName("Hide the launchbar");

    (void)moveLabel.Move(495, 0, 1245, 225);
    moveLabel.setCaption("Move ");
    moveLabel.setAlignment(Alignment::Right);
    (void)moveLabel.setBackColor(0x00800000);
    (void)moveLabel.setForeColor(0x00FFFF00);
    moveLabel.setTabIndex(2);
    moveLabel.setAccessibleName("Move the launchbar");

    docked_ = false;
}

void LaunchbarWindow::onInitialize() {
    loadList();
    (void)list.setForeColor(0x00FF0000);
    applyAppearance(bookmarkList.storedAppearance());
}

void LaunchbarWindow::applyAppearance(const bookmarks::Appearance& look) {
    // A colour or size the control cannot take is left as it was.
    if (look.backColour) (void)list.setBackColor(*look.backColour);
    if (look.fontSize) (void)list.setFontSize(*look.fontSize);
}

void LaunchbarWindow::onLoad() {
    setTopmost(true);
    (void)trayIcon.show(&pictures::bolt(), kTip);
    platform::OnTrayHostLost([this] { onTrayHostLost(); });
    platform::OnScreensChanged([this] { onScreensChanged(); });
    followStore();

    // On the primary monitor.
    const platform::Monitor primary = platform::Screen::PrimaryMonitor(*this);
    (void)setLeft(primary.left + 1);
    (void)setTop(primary.top + 1700);
}

void LaunchbarWindow::onResize() {
    // A step that would give a negative size fails and leaves that property as it was.
    (void)list.setWidth(ScaleWidth());
    (void)list.setLeft(ScaleLeft());
    (void)moveLabel.setWidth(Width() - 625);
    (void)list.setTop(moveLabel.Top() + 200);
    (void)list.setHeight(ScaleHeight() - 200);
}
