#include "platform/gui/win32/accessibility.h"

#include <initguid.h>
#include <oleacc.h>

#include "platform/gui/win32/drop_target.h"
#include "platform/gui/win32/host.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

// The system's annotation service, made on first use.
IAccPropServices* annotations() {
    static IAccPropServices* service = [] {
        IAccPropServices* s = nullptr;
        if (!oleReady()) return s;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&s))))
            s = nullptr;
        return s;
    }();
    return service;
}

}  // namespace

void setAccessibleName(Host& host, HWND hwnd, const std::string& name) {
    host.afterFirstFrame([hwnd, name] {
        IAccPropServices* service = IsWindow(hwnd) ? annotations() : nullptr;
        if (service == nullptr) return;
        MSAAPROPID property = PROPID_ACC_NAME;
        for (DWORD object : {static_cast<DWORD>(OBJID_CLIENT), static_cast<DWORD>(OBJID_WINDOW)}) {
            if (name.empty()) {
                service->ClearHwndProps(hwnd, object, CHILDID_SELF, &property, 1);
            } else {
                const std::wstring w = wide(name);
                service->SetHwndPropStr(hwnd, object, CHILDID_SELF, PROPID_ACC_NAME, w.c_str());
            }
        }
    });
}

}  // namespace platform::gui::win32
