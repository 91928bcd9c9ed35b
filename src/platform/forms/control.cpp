#include "platform/forms/forms.h"

#include <cmath>

#include "platform/forms/dataobject.h"
#include "platform/forms/forms_internal.h"

namespace platform {

using namespace forms_detail;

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

}  // namespace platform
