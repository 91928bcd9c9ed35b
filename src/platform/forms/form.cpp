#include "platform/forms/forms.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/forms/forms_internal.h"

namespace platform {

using namespace forms_detail;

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
    dockedAtTop_ = false;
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

void Form::setDockedAtTop(bool on) {
    if (!loaded_ || dockedAtTop_ == on) return;
    dockedAtTop_ = on;
    changed(Change::Docking);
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
    const Single oldLeft = left_, oldTop = top_;
    left_ = followNative(left_, left, m.twipsPerPixelX);
    top_ = followNative(top_, top, m.twipsPerPixelY);
    // A docked strip moved by the user takes its band along.
    if (dockedAtTop_ && (left_ != oldLeft || top_ != oldTop)) changed(Change::Docking);
}

void Form::nativeClose() {
    // Only a window with a close box closes through the desktop; the others
    // (the launchbar holding the list among them) have commands of their own.
    if (!Runtime::exists() || border_ != BorderStyle::FixedDialog) return;
    Runtime::current().dispatch([this] { Unload(); });
}

}  // namespace platform
