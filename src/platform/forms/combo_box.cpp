#include "platform/forms/forms.h"

#include "platform/forms/forms_internal.h"

namespace platform {

using namespace forms_detail;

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

}  // namespace platform
