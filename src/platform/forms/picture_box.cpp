#include "platform/forms/forms.h"

#include "platform/forms/forms_internal.h"

namespace platform {

using namespace forms_detail;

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

}  // namespace platform
