// Drops from other programs onto a control (OLE drag and drop). What the drop
// offers is copied when it lands, so that the control's handler can run after
// the other program's drag has finished.
#pragma once

#include "platform/win32/windows_api.h"

#include <ole2.h>

#include <functional>
#include <memory>

#include "platform/dataobject.h"

namespace platform::win32 {

// The data, and where it landed in the window's client area (pixels).
using OnDrop = std::function<void(std::shared_ptr<DroppedData> data, POINT at)>;

// While it lives, the window takes drops of anything; each drop is handed to onDrop.
class DropRegistration {
public:
    DropRegistration(HWND hwnd, OnDrop onDrop);
    ~DropRegistration();
    DropRegistration(const DropRegistration&) = delete;
    DropRegistration& operator=(const DropRegistration&) = delete;

private:
    HWND hwnd_;
    bool registered_ = false;
};

// Everything the data object offers that can be text, by its Windows formats:
// CF_UNICODETEXT (or CF_TEXT) as text/plain, a URL as text/uri-list, Firefox's
// text/x-moz-url as it is, and files as file: URLs (which are no text).
std::shared_ptr<DroppedData> snapshot(IDataObject* data);

}  // namespace platform::win32
