#include "platform/forms/forms.h"

#include "platform/forms/dataobject.h"
#include "platform/forms/forms_internal.h"

namespace platform {

using namespace forms_detail;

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

}  // namespace platform
