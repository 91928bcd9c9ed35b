#include "platform/forms/forms.h"

#include "platform/forms/forms_internal.h"

namespace platform {

using namespace forms_detail;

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

}  // namespace platform
