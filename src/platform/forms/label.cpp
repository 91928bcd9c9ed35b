#include "platform/forms/forms.h"

#include "platform/forms/forms_internal.h"

namespace platform {

using namespace forms_detail;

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

}  // namespace platform
