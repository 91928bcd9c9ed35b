// Drops from other programs onto a control (OLE drag and drop). What the drop
// offers is copied when it lands, so that the control's handler can run after
// the other program's drag has finished.
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <ole2.h>

#include <functional>
#include <memory>

#include "platform/forms/dataobject.h"

namespace platform::gui::win32 {

// The data, and where it landed in the window's client area (pixels). Returns
// whether the drop is taken: true only when the control's handler is sure to get
// it; the drag's source is told "none" otherwise and keeps its data.
using OnDrop = std::function<bool(std::shared_ptr<DroppedData> data, POINT at)>;

class Host;

// While it lives, the window takes drops of anything that offers some data; each
// drop is handed to onDrop.
// Nothing can be dragged onto a window before it is drawn: the window is registered
// right after the first frame (at once for a window made later), before any message
// of a drag.
class DropRegistration {
public:
    DropRegistration(HWND hwnd, OnDrop onDrop, Host& host);
    ~DropRegistration();
    DropRegistration(const DropRegistration&) = delete;
    DropRegistration& operator=(const DropRegistration&) = delete;

private:
    void registerNow(OnDrop onDrop);

    HWND hwnd_;
    bool registered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// COM and OLE for drag and drop, started on first use (on the program's thread): false,
// after telling the user once, when the system cannot start them.
bool oleReady();
// At the end of the run, after the last window has gone.
void endOle();

// Everything the data object offers that can be text, by its Windows formats:
// CF_UNICODETEXT (or CF_TEXT) as text/plain, a URL as text/uri-list, Firefox's
// text/x-moz-url as it is, and files as file: URLs (which are no text).
std::shared_ptr<DroppedData> snapshot(IDataObject* data);

}  // namespace platform::gui::win32
