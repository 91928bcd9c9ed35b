#include "platform/win32/accessibility.h"

#include <initguid.h>
#include <oleacc.h>

#include "platform/windows/text.h"

namespace platform::win32 {

namespace {

// The system's annotation service, made on first use (COM is up by then).
IAccPropServices* annotations() {
    static IAccPropServices* service = [] {
        IAccPropServices* s = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&s))))
            s = nullptr;
        return s;
    }();
    return service;
}

}  // namespace

void setAccessibleName(HWND hwnd, const std::string& name) {
    IAccPropServices* service = annotations();
    if (service == nullptr || hwnd == nullptr) return;
    MSAAPROPID property = PROPID_ACC_NAME;
    for (DWORD object : {static_cast<DWORD>(OBJID_CLIENT), static_cast<DWORD>(OBJID_WINDOW)}) {
        if (name.empty()) {
            service->ClearHwndProps(hwnd, object, CHILDID_SELF, &property, 1);
        } else {
            const std::wstring w = wide(name);
            service->SetHwndPropStr(hwnd, object, CHILDID_SELF, PROPID_ACC_NAME, w.c_str());
        }
    }
}

}  // namespace platform::win32
