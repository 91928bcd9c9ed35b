// The window classes of the program's own windows, and the COM objects it
// hands to the system (drop targets, drag sources, dragged data).
#pragma once

#include "platform/gui/win32/windows_api.h"

#include <unknwn.h>

namespace platform::gui::win32 {

// Registers a window class with the arrow cursor, seeing double-clicks; once per name
// for the run (a second call for the same name does nothing).
void registerWindowClass(const wchar_t* name, WNDPROC proc);

// IUnknown for a COM object of the program: reference counted, deleted at the last
// release.
template <class Interface>
class ComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
            *out = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    ULONG refs_ = 1;
};

}  // namespace platform::gui::win32
