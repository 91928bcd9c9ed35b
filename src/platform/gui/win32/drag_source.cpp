#include "platform/gui/win32/drag_source.h"

#include "platform/gui/win32/drop_target.h"

#include "platform/gui/win32/windows_api.h"

#include <ole2.h>
#include <shlobj.h>

#include <cstring>

#include "platform/gui/win32/window_class.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

struct Offer {
    CLIPFORMAT format;
    std::string bytes;  // what goes in the global memory block
};

std::string bytesOf(const std::wstring& text) {
    std::string bytes(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
    return bytes;
}

std::string ansiOf(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

CLIPFORMAT registered(const wchar_t* name) {
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name));
}

std::vector<Offer> offersOf(const std::vector<std::pair<std::string, std::string>>& formats) {
    std::vector<Offer> offers;
    for (const auto& [type, bytes] : formats) {
        if (type.rfind("text/plain", 0) == 0) {
            const std::wstring text = wide(bytes);
            offers.push_back({CF_UNICODETEXT, bytesOf(text)});
            offers.push_back({CF_TEXT, ansiOf(text)});
        } else if (type == "text/uri-list") {
            std::string first = bytes.substr(0, bytes.find_first_of("\r\n"));
            const std::wstring url = wide(first);
            offers.push_back({registered(L"UniformResourceLocatorW"), bytesOf(url)});
            offers.push_back({registered(L"UniformResourceLocator"), ansiOf(url)});
        } else if (type == "text/x-moz-url") {
            offers.push_back({registered(L"text/x-moz-url"), bytes + std::string(2, '\0')});
        } else if (type == "image/bmp" && bytes.size() > sizeof(BITMAPFILEHEADER)) {
            // A .bmp file without its file header is a packed DIB.
            offers.push_back({CF_DIB, bytes.substr(sizeof(BITMAPFILEHEADER))});
        }
    }
    return offers;
}

class Data : public ComObject<IDataObject> {
public:
    explicit Data(std::vector<Offer> offers) : offers_(std::move(offers)) {}

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        const Offer* offer = find(format);
        if (offer == nullptr) return DV_E_FORMATETC;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, offer->bytes.size());
        if (memory == nullptr) return E_OUTOFMEMORY;
        std::memcpy(GlobalLock(memory), offer->bytes.data(), offer->bytes.size());
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return find(format) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const Offer& o : offers_)
            formats.push_back({o.format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    const Offer* find(const FORMATETC* format) const {
        if (format == nullptr || !(format->tymed & TYMED_HGLOBAL) ||
            format->dwAspect != DVASPECT_CONTENT)
            return nullptr;
        for (const Offer& o : offers_)
            if (o.format == format->cfFormat) return &o;
        return nullptr;
    }

    std::vector<Offer> offers_;
};

class Source : public ComObject<IDropSource> {
public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

bool dragOut(const std::vector<std::pair<std::string, std::string>>& formats) {
    std::vector<Offer> offers = offersOf(formats);
    if (offers.empty() || !oleReady()) return false;
    auto* data = new Data(std::move(offers));
    auto* source = new Source;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
    source->Release();
    data->Release();
    return result == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE;
}

}  // namespace platform::gui::win32
