#include "platform/forms.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/dataobject.h"
#include "platform/runtime.h"

namespace platform {

namespace {

// A colour is a plain &H00BBGGRR number, or a desktop colour &H800000nn.
bool isColour(Colour c) {
    const auto u = static_cast<std::uint32_t>(c);
    if ((u & 0xFF000000u) == 0) return true;
    return (u & 0xFFFFFF00u) == 0x80000000u && (u & 0xFFu) <= 0x18u;
}

Status invalidValue() {
    return Status::fail(err::InvalidPropertyValue, "Invalid property value");
}

// The native value, unless it shows the same whole pixel as the held one.
Single followNative(Single held, Single native, Single twipsPerPixel) {
    if (!(twipsPerPixel > 0)) return native;
    return std::lround(held / twipsPerPixel) == std::lround(native / twipsPerPixel) ? held : native;
}

Backend* backendIfAny() {
    return Runtime::exists() ? &Runtime::current().backend() : nullptr;
}

void dispatchEvent(const std::function<void()>& handler) {
    if (!handler || !Runtime::exists()) return;
    Runtime::current().dispatch(handler);
}

}  // namespace

// ---------------------------------------------------------------- Control

Control::Control(Form& owner, std::string name, ControlKind kind)
    : owner_(owner), name_(std::move(name)), kind_(kind) {
    owner_.addControl(this);
}

Control::~Control() {
    owner_.removeControl(this);
}

void Control::touch() {
    owner_.Load();
}

void Control::changed(Change what) {
    if (!owner_.loaded() || owner_.loading_) return;  // the native window is built from the state
    if (Backend* b = backendIfAny()) b->controlChanged(*this, what);
}

void Control::reset() {
    s_ = State{};
}

Single Control::Left() {
    touch();
    return s_.left;
}
Single Control::Top() {
    touch();
    return s_.top;
}
Single Control::Width() {
    touch();
    return s_.width;
}
Single Control::Height() {
    touch();
    return s_.height;
}

Status Control::setLeft(Single v) {
    touch();
    if (!std::isfinite(v)) return invalidValue();
    if (s_.left != v) {
        s_.left = v;
        changed(Change::Geometry);
    }
    return {};
}

Status Control::setTop(Single v) {
    touch();
    if (!std::isfinite(v)) return invalidValue();
    if (s_.top != v) {
        s_.top = v;
        changed(Change::Geometry);
    }
    return {};
}

Status Control::setWidth(Single v) {
    touch();
    if (!std::isfinite(v) || v < 0) return invalidValue();
    if (s_.width != v) {
        s_.width = v;
        changed(Change::Geometry);
    }
    return {};
}

Status Control::setHeight(Single v) {
    touch();
    if (!std::isfinite(v) || v < 0) return invalidValue();
    if (s_.height != v) {
        s_.height = v;
        changed(Change::Geometry);
    }
    return {};
}

Status Control::Move(Single left, Single top, Single width, Single height) {
    touch();
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width) ||
        !std::isfinite(height) || width < 0 || height < 0)
        return invalidValue();
    s_.left = left;
    s_.top = top;
    s_.width = width;
    s_.height = height;
    changed(Change::Geometry);
    return {};
}

bool Control::Visible() {
    touch();
    return s_.visible;
}
void Control::setVisible(bool v) {
    touch();
    if (s_.visible != v) {
        s_.visible = v;
        changed(Change::Visible);
    }
}

bool Control::Enabled() {
    touch();
    return s_.enabled;
}
void Control::setEnabled(bool v) {
    touch();
    if (s_.enabled != v) {
        s_.enabled = v;
        changed(Change::Enabled);
    }
}

Colour Control::BackColor() {
    touch();
    return s_.backColor;
}
Status Control::setBackColor(Colour c) {
    touch();
    if (!isColour(c)) return invalidValue();
    if (s_.backColor != c) {
        s_.backColor = c;
        changed(Change::Colours);
    }
    return {};
}

Colour Control::ForeColor() {
    touch();
    return s_.foreColor;
}
Status Control::setForeColor(Colour c) {
    touch();
    if (!isColour(c)) return invalidValue();
    if (s_.foreColor != c) {
        s_.foreColor = c;
        changed(Change::Colours);
    }
    return {};
}

const Font& Control::font() {
    touch();
    return s_.font;
}

Status Control::setFontSize(Single points) {
    touch();
    if (!std::isfinite(points) || points <= 0 || points > 2048) return invalidValue();
    if (s_.font.size != points) {
        s_.font.size = points;
        changed(Change::Font);
    }
    return {};
}

void Control::setFont(Font f) {
    touch();
    s_.font = std::move(f);
    changed(Change::Font);
}

const std::string& Control::ToolTipText() {
    touch();
    return s_.toolTip;
}
void Control::setToolTipText(std::string text) {
    touch();
    s_.toolTip = std::move(text);
    changed(Change::ToolTip);
}

const std::string& Control::AccessibleName() {
    touch();
    return s_.accessibleName;
}
void Control::setAccessibleName(std::string name) {
    touch();
    s_.accessibleName = std::move(name);
    changed(Change::AccessibleName);
}

void Control::Click() {
    dispatchEvent(onClick);
}
void Control::DblClick() {
    dispatchEvent(onDblClick);
}

void Control::MouseDown(std::int16_t b, std::int16_t shift, Single x, Single y) {
    if (onMouseDown) dispatchEvent([&] { onMouseDown(b, shift, x, y); });
}

void Control::MouseMove(std::int16_t b, std::int16_t shift, Single x, Single y) {
    if (onMouseMove) dispatchEvent([&] { onMouseMove(b, shift, x, y); });
}

void Control::OLEDragDrop(DataObject& data, std::int16_t b, std::int16_t shift, Single x,
                          Single y) {
    std::int32_t effect = 1;  // copy
    if (onOLEDragDrop) dispatchEvent([&] { onOLEDragDrop(data, effect, b, shift, x, y); });
}

std::int16_t Control::KeyDown(std::int16_t keyCode, std::int16_t shift) {
    if (onKeyDown) dispatchEvent([&] { onKeyDown(keyCode, shift); });
    return keyCode;
}

// ---------------------------------------------------------------- Label

const std::string& Label::Caption() {
    touch();
    return caption_;
}
void Label::setCaption(std::string text) {
    touch();
    if (caption_ != text) {
        caption_ = std::move(text);
        changed(Change::Text);
    }
}
void Label::setAlignment(Alignment a) {
    touch();
    alignment_ = a;
    changed(Change::Text);
}
void Label::setBorderSingle(bool b) {
    touch();
    border_ = b;
    changed(Change::Colours);
}
void Label::setWordWrap(bool w) {
    touch();
    wrap_ = w;
    changed(Change::Text);
}
void Label::reset() {
    Control::reset();
    caption_.clear();
    alignment_ = Alignment::Left;
    border_ = false;
    wrap_ = false;
}

// ---------------------------------------------------------------- ListBox

void ListBox::AddItem(std::string text) {
    touch();
    rows_.push_back(std::move(text));
    changed(Change::Items);
}

Status ListBox::RemoveItem(int index) {
    touch();
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return Status::fail(err::InvalidProcedureCall, "Invalid procedure call or argument");
    rows_.erase(rows_.begin() + index);
    // The rows after it move up; the removed row's selection goes with it.
    if (index_ == index)
        index_ = -1;
    else if (index_ > index)
        --index_;
    changed(Change::Items);
    return {};
}

void ListBox::Clear() {
    touch();
    rows_.clear();
    index_ = -1;
    changed(Change::Items);
}

int ListBox::ListCount() {
    touch();
    return static_cast<int>(rows_.size());
}

std::string ListBox::List(int index) {
    touch();
    if (index < 0 || index >= static_cast<int>(rows_.size())) return {};
    return rows_[index];
}

int ListBox::ListIndex() {
    touch();
    return index_;
}

Status ListBox::setListIndex(int index) {
    touch();
    if (index < -1 || index >= static_cast<int>(rows_.size())) return invalidValue();
    if (index_ != index) {
        index_ = index;
        changed(Change::Selection);
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> ListBox::dragFormats(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return {};
    const std::string& row = rows_[index];
    return dragOutFormats(row, rowLink ? rowLink(row) : std::string());
}

void ListBox::nativeSelect(int index) {
    if (index >= -1 && index < static_cast<int>(rows_.size())) index_ = index;
}

void ListBox::reset() {
    Control::reset();
    rows_.clear();
    index_ = -1;
    dragOut_ = false;
    acceptsDrops_ = false;
}

// ---------------------------------------------------------------- PictureBox

void PictureBox::setPicture(const Picture* p) {
    touch();
    picture_ = p;
    changed(Change::Picture);
}
void PictureBox::setBorderSingle(bool b) {
    touch();
    border_ = b;
    changed(Change::Picture);
}
void PictureBox::reset() {
    Control::reset();
    picture_ = nullptr;
    border_ = false;
    acceptsDrops_ = false;
    dragOut_ = false;
}

// ---------------------------------------------------------------- ComboBox

void ComboBox::AddItem(std::string text) {
    touch();
    items_.push_back(std::move(text));
    changed(Change::Items);
}
int ComboBox::ListCount() {
    touch();
    return static_cast<int>(items_.size());
}
std::string ComboBox::List(int index) {
    touch();
    if (index < 0 || index >= static_cast<int>(items_.size())) return {};
    return items_[index];
}
int ComboBox::ListIndex() {
    touch();
    return index_;
}
Status ComboBox::setListIndex(int index) {
    touch();
    if (index < -1 || index >= static_cast<int>(items_.size())) return invalidValue();
    index_ = index;
    if (index >= 0) text_ = items_[index];
    changed(Change::Selection);
    return {};
}
const std::string& ComboBox::Text() {
    touch();
    return text_;
}
void ComboBox::setText(std::string text) {
    touch();
    text_ = std::move(text);
    index_ = -1;
    changed(Change::Selection);
}
void ComboBox::nativePick(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    index_ = index;
    text_ = items_[index];
}
void ComboBox::nativeType(std::string text) {
    // Typed text is no choice, even when it spells an item.
    text_ = std::move(text);
    index_ = -1;
}
void ComboBox::reset() {
    Control::reset();
    items_.clear();
    text_.clear();
    index_ = -1;
}

// ---------------------------------------------------------------- CommandButton

const std::string& CommandButton::Caption() {
    touch();
    return caption_;
}
void CommandButton::setCaption(std::string text) {
    touch();
    caption_ = std::move(text);
    changed(Change::Text);
}
void CommandButton::reset() {
    Control::reset();
    caption_.clear();
}

// ---------------------------------------------------------------- Timer

void Timer::setInterval(std::int32_t ms) {
    touch();
    interval_ = std::max<std::int32_t>(0, ms);
    changed(Change::Timer);
}

void Timer::setTimerEnabled(bool on) {
    touch();
    if (timerEnabled_ == on) return;
    timerEnabled_ = on;
    changed(Change::Timer);
}

void Timer::Tick() {
    if (!timerEnabled_ || interval_ <= 0 || !owner().loaded()) return;
    // Ticks come through the event loop: between handlers, or inside a modal loop
    // that a handler waits in (a message box, a prompt, the pop-up menu, a window
    // move). A tick that falls while handler code runs is dropped, as a late tick is.
    if (Runtime::exists() && !Runtime::current().canTakeEvents()) return;
    dispatchEvent(onTimer);
}

Timer::~Timer() {
    // A window's timers go before the window itself: the clock forgets this one first.
    if (!timerEnabled_) return;
    timerEnabled_ = false;
    if (Backend* b = backendIfAny()) b->controlChanged(*this, Change::Timer);
}

void Timer::reset() {
    Control::reset();
    interval_ = 0;
    timerEnabled_ = false;
}

// ---------------------------------------------------------------- Form

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
    if (loaded_) {
        if (Backend* b = backendIfAny()) b->destroyWindow(*this);
    }
}

void Form::removeControl(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

Single Form::frameEach() const {
    return border_ == BorderStyle::SizableNoCaption ? 60.0f : 0.0f;
}

void Form::setDesignClientSize(Single width, Single height) {
    width_ = width + 2 * frameEach();
    height_ = height + 2 * frameEach();
}

void Form::Load() {
    if (loaded_ || loading_ || (Runtime::exists() && Runtime::current().ended())) return;
    loading_ = true;
    for (Control* c : controls_) c->reset();
    topmost_ = false;
    visible_ = false;
    shownSinceLoad_ = false;
    design();
    loaded_ = true;
    loading_ = false;
    if (Backend* b = backendIfAny()) {
        b->createWindow(*this);
        for (Control* c : controls_)
            if (c->kind() == ControlKind::Timer) b->controlChanged(*c, Change::Timer);
    }
    onLoad();
}

void Form::Unload() {
    if (!loaded_) return;
    onUnload();
    if (!loaded_) return;  // unloaded again from inside its own handler
    loaded_ = false;
    visible_ = false;
    topmost_ = false;
    if (Backend* b = backendIfAny()) {
        for (Control* c : controls_)
            if (c->kind() == ControlKind::Timer) {
                c->reset();
                b->controlChanged(*c, Change::Timer);
            }
        b->destroyWindow(*this);
    }
}

void Form::Show() {
    Load();
    if (!loaded_) return;
    // Showing a window that is already shown brings it forward.
    visible_ = true;
    changed(Change::Visible);
    if (!shownSinceLoad_) {
        shownSinceLoad_ = true;
        resized();
    }
}

void Form::Hide() {
    Load();
    if (!loaded_ || !visible_) return;
    visible_ = false;
    changed(Change::Visible);
}

void Form::Refresh() {
    if (!loaded_ || !Runtime::exists()) return;
    Runtime::current().backend().refresh(*this);
}

void Form::PopupMenu(Menu& menu, const Control* anchor) {
    Load();
    if (!loaded_ || !Runtime::exists()) return;
    std::optional<std::size_t> chosen;
    {
        Runtime::ModalLoop waiting(Runtime::current());
        chosen = Runtime::current().backend().popupMenu(*this, menu, anchor);
    }
    if (!chosen || *chosen >= menu.items.size()) return;
    MenuItem& item = menu.items[*chosen];
    if (item.separator() || !item.onClick) return;
    item.onClick();
}

Single Form::Left() {
    Load();
    return left_;
}
Single Form::Top() {
    Load();
    return top_;
}
Single Form::Width() {
    Load();
    return width_;
}
Single Form::Height() {
    Load();
    return height_;
}

Status Form::setLeft(Single v) {
    Load();
    if (!std::isfinite(v)) return invalidValue();
    if (left_ != v) {
        left_ = v;
        changed(Change::Geometry);
    }
    return {};
}

Status Form::setTop(Single v) {
    Load();
    if (!std::isfinite(v)) return invalidValue();
    if (top_ != v) {
        top_ = v;
        changed(Change::Geometry);
    }
    return {};
}

Status Form::setSize(Single* field, Single v) {
    Load();
    if (!std::isfinite(v) || v < 0) return invalidValue();
    // A window is never smaller than its frame.
    v = std::max(v, 2 * frameEach());
    if (*field == v) return {};
    *field = v;
    changed(Change::Geometry);
    resized();
    return {};
}

Status Form::setWidth(Single v) {
    return setSize(&width_, v);
}
Status Form::setHeight(Single v) {
    return setSize(&height_, v);
}

Single Form::ScaleWidth() {
    Load();
    return std::max<Single>(0, width_ - 2 * frameEach());
}
Single Form::ScaleHeight() {
    Load();
    return std::max<Single>(0, height_ - 2 * frameEach());
}

void Form::setCaption(std::string c) {
    caption_ = std::move(c);
    changed(Change::Text);
}

void Form::setAccessibleName(std::string name) {
    accessibleName_ = std::move(name);
    changed(Change::AccessibleName);
}

void Form::setBackColor(Colour c) {
    if (!isColour(c)) return;
    backColor_ = c;
    changed(Change::Colours);
}

void Form::setTopmost(bool on) {
    if (!loaded_ || topmost_ == on) return;
    topmost_ = on;
    changed(Change::Topmost);
}

void Form::moveWithMouse() {
    if (!loaded_ || !Runtime::exists()) return;
    Runtime& rt = Runtime::current();
    std::optional<std::pair<Single, Single>> dropped;
    {
        Runtime::ModalLoop waiting(rt);
        dropped = rt.backend().moveLoop(*this);
    }
    if (dropped) {
        (void)setLeft(dropped->first);
        (void)setTop(dropped->second);
    }
}

void Form::changed(Change what) {
    if (!loaded_ || loading_) return;
    if (Backend* b = backendIfAny()) b->windowChanged(*this, what);
}

void Form::resized() {
    if (!loaded_ || loading_ || !Runtime::exists()) return;
    Runtime::current().dispatch([this] { onResize(); });
}

void Form::nativeGeometry(Single left, Single top, Single width, Single height) {
    if (!loaded_ || !Runtime::exists()) return;
    nativeMoved(left, top);
    const ScreenMetrics m = Runtime::current().backend().screen();
    width = followNative(width_, width, m.twipsPerPixelX);
    height = followNative(height_, height, m.twipsPerPixelY);
    const bool sizeChanged = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    if (sizeChanged) resized();
}

void Form::nativeMoved(Single left, Single top) {
    if (!loaded_ || !Runtime::exists()) return;
    const ScreenMetrics m = Runtime::current().backend().screen();
    left_ = followNative(left_, left, m.twipsPerPixelX);
    top_ = followNative(top_, top, m.twipsPerPixelY);
}

void Form::nativeClose() {
    // Only a window with a close box closes through the desktop; the others
    // (the launchbar holding the list among them) have commands of their own.
    if (!Runtime::exists() || border_ != BorderStyle::FixedDialog) return;
    Runtime::current().dispatch([this] { Unload(); });
}

}  // namespace platform
