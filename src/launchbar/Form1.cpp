/*
 * Builds the launchbar window, made of a bookmark list, a Hide label, a Move label and a hidden
 * bolt picture whose window receives the tray icon's messages. The constructor wires each
 * control's events to Form1's handlers and fills the hidden Commands menu. design sets layout,
 * colours and tab order. Form_Initialize fills the list and applies saved settings, and Form_Load
 * makes the window topmost and adds the tray icon. Form_Resize keeps the list below the Move
 * label.
 */
#include "launchbar/Form1.h"

#include <algorithm>

#include "bookmarks/bookmark_entry.h"
#include "launchbar/bolt_picture.h"
#include "platform/conversions.h"
#include "platform/services.h"

using platform::Alignment;
using platform::Single;

namespace {
// Form_Load copies this tip into a fixed field, so that field must be longer than its 34
// characters.
constexpr const char* kTip = "Left to restore, Right to minimize";
}

Form1::Form1()
    : Form("Form1"),
      Picture2(*this, "Picture2"),
      ListBox2(*this, "ListBox2"),
      Label6(*this, "Label6"),
      Label8(*this, "Label8") {
    // Every lambda captures this, so the controls' handlers are valid only while the form exists.
    ListBox2.onOLEDragDrop = [this](platform::DataObject& d, std::int32_t& e, std::int16_t b,
                                    std::int16_t s, Single x,
                                    Single y) { ListBox2_OLEDragDrop(d, e, b, s, x, y); };
    ListBox2.onDblClick = [this] { ListBox2_DblClick(); };
    ListBox2.onMouseDown = [this](std::int16_t b, std::int16_t s, Single x, Single y) {
        ListBox2_MouseDown(b, s, x, y);
    };
    ListBox2.onKeyDown = [this](std::int16_t& k, std::int16_t s) { ListBox2_KeyDown(k, s); };
    // A row dragged out offers the address it stands for beside its text.
    ListBox2.rowLink = bookmarks::expandEntry;
    Label6.onClick = [this] { Label6_Click(); };
    Label8.onMouseDown = [this](std::int16_t b, std::int16_t s, Single x, Single y) {
        Label8_MouseDown(b, s, x, y);
    };
    Picture2.onMouseMove = [this](std::int16_t b, std::int16_t s, Single x, Single y) {
        Picture2_MouseMove(b, s, x, y);
    };

    mnuCommands.name = "mnuCommands";
    mnuCommands.caption = "&Commands";
    mnuCommands.visible = false;
    // A null handler gives an item with an empty function, as each item captioned "-" has. Items
    // keep the order in which they are pushed.
    auto item = [this](const char* name, const char* caption, void (Form1::*handler)()) {
        mnuCommands.items.push_back(
            {name, caption,
             handler ? std::function<void()>([this, handler] { (this->*handler)(); })
                     : std::function<void()>()});
    };
    item("mnuLaunch", "Launch Selected", &Form1::mnuLaunch_Click);
    item("mnuHide", "Hide Launchbar", &Form1::mnuHide_Click);
    item("Sep6", "-", nullptr);
    item("mnuCopy", "Copy Selected", &Form1::mnuCopy_Click);
    item("mnuAddClip", "Paste from Clipboard", &Form1::mnuAddClip_Click);
    item("mnuRemove", "Remove Selected", &Form1::mnuRemove_Click);
    item("Sep2", "-", nullptr);
    item("mnuSaveAll", "Save List", &Form1::mnuSaveAll_Click);
    item("mnuClearList", "Clear List", &Form1::mnuClearList_Click);
    item("mnuWipeList", "Wipe List", &Form1::mnuWipeList_Click);
    item("Sep3", "-", nullptr);
    item("mnuOpenURL", "Open URL", &Form1::mnuOpenURL_Click);
    item("Sep8", "-", nullptr);
    item("mnuHelp", "Help", &Form1::mnuHelp_Click);
    item("mnuAbout", "About Brevant", &Form1::mnuAbout_Click);
    item("mnuExit", "Exit", &Form1::mnuExit_Click);
}

void Form1::design() {
    setBorderStyle(platform::BorderStyle::SizableNoCaption);
    setCaption("");
    setShowInTaskbar(false);
    setBackColor(0x00400000);
    setIcon(&launchbar::boltPicture());
    setAccessibleName("Brevant launchbar");
    setDesignClientSize(1785, 4650);

    (void)Picture2.Move(780, 3690, 600, 600);
    // Picture2 stays hidden and disabled here; it only supplies the icon picture and the window
    // that the tray messages reach.
    Picture2.setVisible(false);
    Picture2.setEnabled(false);
    Picture2.setPicture(&launchbar::boltPicture());
    Picture2.setTabIndex(1);

    (void)ListBox2.Move(30, 240, 1755, 4320);
    (void)ListBox2.setBackColor(0x00FFFFFF);
    ListBox2.setDragOut(true);
    ListBox2.setAcceptsDrops(true);
    ListBox2.setTabIndex(0);
    ListBox2.setAccessibleName("Bookmarks");

    (void)Label6.Move(0, 0, 525, 225);
    Label6.setCaption("Hide");
    (void)Label6.setBackColor(0x00800000);
    (void)Label6.setForeColor(0x000000FF);
    Label6.setTabIndex(3);
    Label6.setAccessibleName("Hide the launchbar");

    (void)Label8.Move(495, 0, 1245, 225);
    Label8.setCaption("Move ");
    Label8.setAlignment(Alignment::Right);
    (void)Label8.setBackColor(0x00800000);
    (void)Label8.setForeColor(0x00FFFF00);
    Label8.setTabIndex(2);
    Label8.setAccessibleName("Move the launchbar");

    Docked = false;
}

void Form1::Form_Initialize() {
    // The list is filled before its colours are set, so a saved background colour replaces the
    // white given in design.
    Procedure_Populate();
    (void)ListBox2.setForeColor(0x00FF0000);

    const std::string bgCol = platform::GetSetting("Brevant", "Settings", "BgCol");
    if (!bgCol.empty()) {
        // A BgCol that does not parse leaves the background as it was; an empty BgCol sets it to
        // white.
        if (auto colour = platform::CLng(bgCol)) (void)ListBox2.setBackColor(colour.value());
    } else {
        (void)ListBox2.setBackColor(0x00FFFFFF);
    }

    const std::string fontSize = platform::GetSetting("Brevant", "Settings", "Font");
    if (!fontSize.empty()) {
        // A Font setting that is missing or does not parse leaves the font size unchanged.
        if (auto size = platform::CSng(fontSize)) (void)ListBox2.setFontSize(size.value());
    }
}

void Form1::Form_Load() {
    // The two SWP flags make the zero position and size ignored, so the window only moves to the
    // top of the stacking order.
    platform::SetWindowPos(hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0,
                           platform::SWP_NOMOVE | platform::SWP_NOSIZE);

    nid = platform::NOTIFYICONDATA{};
    nid.cbSize = platform::NOTIFYICONDATA::Size;
    nid.hWnd = Picture2.hWnd();
    nid.uID = 1;
    nid.uFlags = platform::NIF_MESSAGE | platform::NIF_ICON | platform::NIF_TIP;
    // Tray events arrive at Picture2's window as mouse-move messages and reach Picture2_MouseMove
    // through the handler wired in the constructor.
    nid.uCallbackMessage = platform::WM_MOUSEMOVE;
    // Without a picture, the icon handle is 0.
    nid.hIcon = Picture2.picture() ? Picture2.picture()->handle() : 0;
    // The tip, one NUL, then blanks to the end of the field.
    nid.szTip.fill(' ');
    std::copy_n(kTip, std::char_traits<char>::length(kTip), nid.szTip.begin());
    nid.szTip[std::char_traits<char>::length(kTip)] = '\0';
    platform::Shell_NotifyIconA(platform::NIM_ADD, nid);
    platform::OnTrayHostLost([this] { onTrayHostLost(); });

    (void)setLeft(1);
    (void)setTop(1700);
}

// For example, with Label8 at Top 0 as in design, the list starts at 200 and is 200 shorter than
// the client height, while Label8 stays 625 narrower than the form.
void Form1::Form_Resize() {
    // A step that would give a negative size fails and leaves that property as it was.
    (void)ListBox2.setWidth(ScaleWidth());
    (void)ListBox2.setLeft(ScaleLeft());
    (void)Label8.setWidth(Width() - 625);
    (void)ListBox2.setTop(Label8.Top() + 200);
    (void)ListBox2.setHeight(ScaleHeight() - 200);
}
