// The forms runtime: windows and controls that hold their own state
// (geometry in twips, colours as &H00BBGGRR numbers, list rows, selection,
// visibility, loaded state) and raise events. A backend mirrors the state
// into native widgets and turns native input into events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

class Form;
class DataObject;
class Picture;

// What changed on a control or window, so that a backend can mirror only that.
enum class Change {
    Geometry,
    Visible,
    Enabled,
    Colours,
    Font,
    Text,
    Items,
    Selection,
    Picture,
    ToolTip,
    AccessibleName,
    Topmost,
    Docking,
    Timer,
};

enum class Alignment { Left, Right, Centre };
enum class ControlKind { Label, ListBox, PictureBox, ComboBox, Button, Timer };

// Mouse buttons as a sum of 1 (left), 2 (right) and 4 (middle).
namespace button {
inline constexpr std::int16_t Left = 1;
inline constexpr std::int16_t Right = 2;
inline constexpr std::int16_t Middle = 4;
}  // namespace button

// Shift states as a sum of 1 (Shift), 2 (Ctrl) and 4 (Alt).
namespace shift {
inline constexpr std::int16_t Shift = 1;
inline constexpr std::int16_t Ctrl = 2;
inline constexpr std::int16_t Alt = 4;
}  // namespace shift

// Key codes of the KeyDown event: the desktop's virtual key numbers (letters and
// digits are their upper-case character codes).
namespace key {
inline constexpr std::int16_t Back = 8;
inline constexpr std::int16_t Tab = 9;
inline constexpr std::int16_t Return = 13;
inline constexpr std::int16_t Escape = 27;
inline constexpr std::int16_t Space = 32;
inline constexpr std::int16_t PageUp = 33;
inline constexpr std::int16_t PageDown = 34;
inline constexpr std::int16_t End = 35;
inline constexpr std::int16_t Home = 36;
inline constexpr std::int16_t Left = 37;
inline constexpr std::int16_t Up = 38;
inline constexpr std::int16_t Right = 39;
inline constexpr std::int16_t Down = 40;
inline constexpr std::int16_t Insert = 45;
inline constexpr std::int16_t Delete = 46;
inline constexpr std::int16_t Apps = 93;  // the context-menu key
inline constexpr std::int16_t F1 = 112;   // F1 to F12 follow in order
inline constexpr std::int16_t F10 = 121;
}  // namespace key

using MouseHandler =
    std::function<void(std::int16_t button, std::int16_t shift, Single x, Single y)>;
using DropHandler = std::function<void(DataObject& data, std::int32_t& effect, std::int16_t button,
                                       std::int16_t shift, Single x, Single y)>;
// A handler that sets keyCode to 0 has used the key: the control's own handling skips it.
using KeyHandler = std::function<void(std::int16_t& keyCode, std::int16_t shift)>;

struct Font {
    std::string name;  // empty: the desktop's default font
    Single size = 8.25f;
    bool bold = false;
    bool italic = false;
};

// The parts every control has. A control belongs to one form; using it
// loads that form first, as any use of a window's control does.
class Control {
public:
    Control(Form& owner, std::string name, ControlKind kind);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Form& owner() const { return owner_; }

    Single Left();
    Single Top();
    Single Width();
    Single Height();
    Status setLeft(Single v);
    Status setTop(Single v);
    Status setWidth(Single v);   // a negative width fails
    Status setHeight(Single v);  // a negative height fails
    Status Move(Single left, Single top, Single width, Single height);

    bool Visible();
    void setVisible(bool v);
    bool Enabled();
    void setEnabled(bool v);

    Colour BackColor();
    Status setBackColor(Colour c);  // fails for a number that is no colour
    Colour ForeColor();
    Status setForeColor(Colour c);

    const Font& font();
    Status setFontSize(Single points);  // fails for sizes that are no font size
    Single FontSize() { return font().size; }
    void setFont(Font f);

    const std::string& ToolTipText();
    void setToolTipText(std::string text);
    // The name a screen reader announces for the control.
    const std::string& AccessibleName();
    void setAccessibleName(std::string name);

    int TabIndex() const { return tabIndex_; }
    void setTabIndex(int i) { tabIndex_ = i; }

    // Native peer pointer for the backend; the runtime never looks inside.
    void* peer = nullptr;

    // Events common to several controls.
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    MouseHandler onMouseDown;
    MouseHandler onMouseMove;
    DropHandler onOLEDragDrop;
    KeyHandler onKeyDown;

    // Raise an event as the user's input does (used by backends and tests).
    void Click();
    void DblClick();
    void MouseDown(std::int16_t button, std::int16_t shift = 0, Single x = 0, Single y = 0);
    void MouseMove(std::int16_t button, std::int16_t shift = 0, Single x = 0, Single y = 0);
    void OLEDragDrop(DataObject& data, std::int16_t button = button::Left, std::int16_t shift = 0,
                     Single x = 0, Single y = 0);
    // A key pressed while the control has the focus; the key code left after the
    // handler (0 when the handler used the key).
    std::int16_t KeyDown(std::int16_t keyCode, std::int16_t shift = 0);

    // State as it is, without loading the form (for backends building peers).
    struct State {
        Single left = 0, top = 0, width = 0, height = 0;
        bool visible = true, enabled = true;
        Colour backColor = 0x00FFFFFF, foreColor = 0x00000000;
        Font font;
        std::string toolTip;
        std::string accessibleName;
    };
    const State& state() const { return s_; }

    // Restores the control to its empty state before the form's design runs.
    virtual void reset();

protected:
    void touch();               // loads the owning form
    void changed(Change what);  // tells the backend
    State s_;

private:
    Form& owner_;
    std::string name_;
    ControlKind kind_;
    int tabIndex_ = 0;
};

class Label : public Control {
public:
    Label(Form& owner, std::string name) : Control(owner, std::move(name), ControlKind::Label) {}
    const std::string& Caption();
    void setCaption(std::string text);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a);
    bool borderSingle() const { return border_; }
    void setBorderSingle(bool b);
    bool wordWrap() const { return wrap_; }
    void setWordWrap(bool w);
    const std::string& peekCaption() const { return caption_; }  // without loading
    void reset() override;

private:
    std::string caption_;
    Alignment alignment_ = Alignment::Left;
    bool border_ = false;
    bool wrap_ = false;
};

class ListBox : public Control {
public:
    ListBox(Form& owner, std::string name)
        : Control(owner, std::move(name), ControlKind::ListBox) {}
    void AddItem(std::string text);
    Status RemoveItem(int index);  // fails when index names no row
    void Clear();
    int ListCount();
    std::string List(int index);  // "" outside the rows
    int ListIndex();
    Status setListIndex(int index);  // -1 selects nothing
    // Whether the user may drag the selected row out as text.
    bool dragOut() const { return dragOut_; }
    void setDragOut(bool b) { dragOut_ = b; }
    // The address a row stands for, if the list's rows stand for addresses: a row
    // dragged out offers it as a link beside the row's text.
    std::function<std::string(const std::string& row)> rowLink;
    // What a row dragged out offers, as (MIME type, bytes): the row's text as plain
    // text, and its link, when it is one, as a URI list and a Mozilla URL.
    std::vector<std::pair<std::string, std::string>> dragFormats(int index) const;
    bool acceptsDrops() const { return acceptsDrops_; }
    void setAcceptsDrops(bool b) { acceptsDrops_ = b; }

    const std::vector<std::string>& rows() const { return rows_; }  // without loading
    int peekListIndex() const { return index_; }                    // without loading
    // The user selected a row in the native widget.
    void nativeSelect(int index);
    void reset() override;

private:
    std::vector<std::string> rows_;
    int index_ = -1;
    bool dragOut_ = false;
    bool acceptsDrops_ = false;
};

class PictureBox : public Control {
public:
    PictureBox(Form& owner, std::string name)
        : Control(owner, std::move(name), ControlKind::PictureBox) {}
    const Picture* picture() const { return picture_; }
    void setPicture(const Picture* p);
    bool borderSingle() const { return border_; }
    void setBorderSingle(bool b);
    bool acceptsDrops() const { return acceptsDrops_; }
    void setAcceptsDrops(bool b) { acceptsDrops_ = b; }
    // Whether the user may drag the picture out to another program, as an image.
    bool dragOut() const { return dragOut_; }
    void setDragOut(bool b) { dragOut_ = b; }
    void reset() override;

private:
    const Picture* picture_ = nullptr;
    bool border_ = false;
    bool acceptsDrops_ = false;
    bool dragOut_ = false;
};

class ComboBox : public Control {
public:
    ComboBox(Form& owner, std::string name)
        : Control(owner, std::move(name), ControlKind::ComboBox) {}
    void AddItem(std::string text);
    int ListCount();
    std::string List(int index);
    int ListIndex();
    Status setListIndex(int index);
    const std::string& Text();
    void setText(std::string text);  // typed text: no item is chosen
    const std::vector<std::string>& items() const { return items_; }
    const std::string& peekText() const { return text_; }  // without loading
    int peekListIndex() const { return index_; }           // without loading
    // The user picked an item or typed text in the native widget.
    void nativePick(int index);
    void nativeType(std::string text);
    void reset() override;

private:
    std::vector<std::string> items_;
    std::string text_;
    int index_ = -1;
};

class CommandButton : public Control {
public:
    CommandButton(Form& owner, std::string name)
        : Control(owner, std::move(name), ControlKind::Button) {}
    const std::string& Caption();
    void setCaption(std::string text);
    const std::string& peekCaption() const { return caption_; }  // without loading
    void reset() override;

private:
    std::string caption_;
};

class Timer : public Control {
public:
    Timer(Form& owner, std::string name) : Control(owner, std::move(name), ControlKind::Timer) {}
    ~Timer() override;
    std::int32_t Interval() const { return interval_; }
    void setInterval(std::int32_t ms);
    bool isEnabled() const { return timerEnabled_; }
    void setTimerEnabled(bool on);
    std::function<void()> onTimer;
    void Tick();  // raised by the backend's clock
    void reset() override;

private:
    std::int32_t interval_ = 0;
    bool timerEnabled_ = false;
};

// A pop-up menu: a top-level item whose sub-items are the commands.
struct MenuItem {
    std::string name;
    std::string caption;  // "-" is a separator line
    std::function<void()> onClick;
    bool separator() const { return caption == "-"; }
};

struct Menu {
    std::string name;
    std::string caption;
    bool visible = false;
    std::vector<MenuItem> items;
};

enum class BorderStyle {
    None,              // no border, no title bar
    SizableNoCaption,  // a 60-twip sizable border on each side, no title bar
    FixedDialog,       // a fixed dialog frame with a title bar (drawn by the desktop)
};

enum class StartPosition { Manual, CentreScreen };

// A window. Subclasses declare their controls as members, set their design in
// design(), and override the Form_* events they handle.
class Form {
public:
    explicit Form(std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }

    // Loading runs the design, builds the native window, then onLoad.
    void Load();
    void Unload();
    bool loaded() const { return loaded_; }
    void Show();  // modeless, without an owner
    void Hide();
    void Refresh();
    // Opens the menu at the mouse pointer; with an anchor, at the anchor's selected
    // row (or its top-left corner), where a keyboard user's attention is.
    void PopupMenu(Menu& menu, const Control* anchor = nullptr);

    bool Visible() const { return visible_; }
    Single Left();
    Single Top();
    Single Width();
    Single Height();
    Status setLeft(Single v);
    Status setTop(Single v);
    Status setWidth(Single v);
    Status setHeight(Single v);
    Single ScaleLeft() const { return 0; }
    Single ScaleWidth();   // client width
    Single ScaleHeight();  // client height
    // Twips of frame on each side (left+right = top+bottom); 0 when the desktop draws the frame.
    Single frameEach() const;

    const std::string& Caption() const { return caption_; }
    void setCaption(std::string c);
    // The name a screen reader announces for the window (its caption when empty).
    const std::string& accessibleName() const { return accessibleName_; }
    void setAccessibleName(std::string name);
    Colour BackColor() const { return backColor_; }
    void setBackColor(Colour c);
    BorderStyle borderStyle() const { return border_; }
    void setBorderStyle(BorderStyle b) { border_ = b; }
    bool showInTaskbar() const { return showInTaskbar_; }
    void setShowInTaskbar(bool b) { showInTaskbar_ = b; }
    StartPosition startPosition() const { return startPosition_; }
    void setStartPosition(StartPosition p) { startPosition_ = p; }
    const Picture* icon() const { return icon_; }
    void setIcon(const Picture* p) { icon_ = p; }
    // Whether the window stays above other windows; only a loaded window takes it.
    bool topmost() const { return topmost_; }
    void setTopmost(bool on);
    // Whether the window is a strip docked at the top of its screen: while it is shown
    // there, the desktop keeps the band it covers free of other windows (as it does for
    // a panel). Only a loaded window takes it; unloading ends it.
    bool dockedAtTop() const { return dockedAtTop_; }
    void setDockedAtTop(bool on);
    // Moves the window with the mouse now, as a drag of its title bar would, until the
    // button is released (a modal loop); the window then stands where it was dropped.
    void moveWithMouse();
    // The client size the design gives; the outer size follows from the frame.
    void setDesignClientSize(Single width, Single height);

    const std::vector<Control*>& controls() const { return controls_; }
    Control* focusControl() const { return focus_; }
    void setFocusControl(Control* c) { focus_ = c; }

    // Geometry as it is, without loading (for backends).
    Single peekLeft() const { return left_; }
    Single peekTop() const { return top_; }
    Single peekWidth() const { return width_; }
    Single peekHeight() const { return height_; }

    // The user moved or resized the native window (by its border, or through the
    // window manager). A value is taken only when it differs in whole pixels from
    // the one held: the held twips stay exact, so that 19000 twips shown as 1267
    // pixels does not come back as 19005.
    void nativeGeometry(Single left, Single top, Single width, Single height);
    void nativeMoved(Single left, Single top);
    // The user closed the window through the desktop (close box, or the window
    // manager's close command): only a window with a close box unloads.
    void nativeClose();

    void* peer = nullptr;

protected:
    virtual void design() {}
    virtual void onInitialize() {}
    virtual void onLoad() {}
    virtual void onResize() {}
    virtual void onUnload() {}

private:
    friend class Control;
    friend class Runtime;
    void addControl(Control* c) { controls_.push_back(c); }
    void removeControl(Control* c);
    void changed(Change what);
    void resized();
    Status setSize(Single* field, Single v);

    std::string name_;
    bool loaded_ = false;
    bool loading_ = false;
    bool visible_ = false;
    bool shownSinceLoad_ = false;
    Single left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_;
    std::string accessibleName_;
    Colour backColor_ = 0x00F0F0F0;
    BorderStyle border_ = BorderStyle::None;
    bool showInTaskbar_ = true;
    StartPosition startPosition_ = StartPosition::Manual;
    const Picture* icon_ = nullptr;
    bool topmost_ = false;
    bool dockedAtTop_ = false;
    std::vector<Control*> controls_;
    Control* focus_ = nullptr;
};

}  // namespace platform
