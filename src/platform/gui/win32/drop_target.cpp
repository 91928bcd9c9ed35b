#include "platform/gui/win32/drop_target.h"
#include "platform/program_name.h"

#include <ole2.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/gui/win32/host.h"
#include "platform/gui/win32/window_class.h"
#include "platform/gui/win32/wine.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

// The bytes of a format offered in global memory, or nothing.
bool readGlobal(IDataObject* data, CLIPFORMAT format, std::string& bytes) {
    FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&wanted, &medium) != S_OK) return false;
    bool ok = false;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        if (const void* p = GlobalLock(medium.hGlobal)) {
            bytes.assign(static_cast<const char*>(p), GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ok = true;
        }
    }
    ReleaseStgMedium(&medium);
    return ok;
}

// Text in global memory ends at its first NUL, or at the end of the block.
std::wstring wideUpToNul(const std::string& bytes) {
    std::wstring text(bytes.size() / 2, L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text.substr(0, text.find(L'\0'));
}

std::string narrowUpToNul(const std::string& bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

std::string fromCodePage(const std::string& text, UINT codePage) {
    if (text.empty()) return {};
    const int n =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), w.data(), n);
    return utf8(w);
}

std::string fileUrl(const std::wstring& path) {
    std::string url = "file:///";
    for (char c : utf8(path)) url += c == '\\' ? '/' : c;
    return url;
}

// Whether the data object offers anything at all. Under wine, a drag whose offer
// could not be read in time (a busy source) comes with nothing in it: a drop of
// nothing cannot land, so it is refused and the source keeps its data. A source
// that cannot list its formats is taken at its word.
bool offersAnything(IDataObject* data) {
    IEnumFORMATETC* formats = nullptr;
    if (data->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || formats == nullptr) return true;
    FORMATETC first{};
    const bool any = formats->Next(1, &first, nullptr) == S_OK;
    if (any && first.ptd) CoTaskMemFree(first.ptd);
    formats->Release();
    return any;
}

// Wine hands a drag whose offer it could not read the data object of the drag
// before: it then leaves the window that took that drop (which never happens after
// a drop on Windows) and enters the next one with the old data. Such a drag is
// refused, so that the old data is not taken again in place of the new.
const void* g_tookLastDrop = nullptr;  // the target of the last drop, until a drag enters
bool g_oldDataNext = false;

class Target : public ComObject<IDropTarget> {
public:
    Target(HWND hwnd, OnDrop onDrop) : hwnd_(hwnd), onDrop_(std::move(onDrop)) {}

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        forget();
        const bool oldData = std::exchange(g_oldDataNext, false);
        g_tookLastDrop = nullptr;
        if (data != nullptr && !oldData && offersAnything(data)) {
            entered_ = data;
            entered_->AddRef();
        }
        *effect = entered_ ? chosen(*effect) : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = entered_ ? chosen(*effect) : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        if (g_tookLastDrop == this) g_oldDataNext = true;
        forget();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
        g_tookLastDrop = this;
        // Only the drag that entered may drop: wine can call Drop without a DragEnter,
        // with a data object of an earlier drag that is already gone.
        if (entered_ == nullptr || data != entered_) {
            forget();
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        auto dropped = snapshot(data);
        forget();
        POINT at{pt.x, pt.y};
        ScreenToClient(hwnd_, &at);
        // Taken only when the control's handler will run with it; refused otherwise.
        *effect = onDrop_(std::move(dropped), at) ? chosen(*effect) : DROPEFFECT_NONE;
        return S_OK;
    }

private:
    ~Target() override {
        forget();
        if (g_tookLastDrop == this) g_tookLastDrop = nullptr;
    }

    // A copy when the source allows it; the handler decides what the data is worth.
    static DWORD chosen(DWORD allowed) {
        if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
        if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
        if (allowed & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
        return DROPEFFECT_NONE;
    }

    void forget() {
        if (entered_) entered_->Release();
        entered_ = nullptr;
    }

    HWND hwnd_;
    OnDrop onDrop_;
    IDataObject* entered_ = nullptr;
};

}  // namespace

std::shared_ptr<DroppedData> snapshot(IDataObject* data) {
    auto dropped = std::make_shared<DroppedData>();
    std::string bytes;
    if (readGlobal(data, CF_UNICODETEXT, bytes)) {
        dropped->add("text/plain;charset=utf-8", repairedDropText(wideUpToNul(bytes)));
    } else if (readGlobal(data, CF_TEXT, bytes)) {
        dropped->add("text/plain;charset=utf-8", fromCodePage(narrowUpToNul(bytes), CP_ACP));
    }
    const auto urlW = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"UniformResourceLocatorW"));
    const auto urlA = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"UniformResourceLocator"));
    if (readGlobal(data, urlW, bytes)) {
        dropped->add("text/uri-list", utf8(wideUpToNul(bytes)));
    } else if (readGlobal(data, urlA, bytes)) {
        dropped->add("text/uri-list", fromCodePage(narrowUpToNul(bytes), CP_ACP));
    }
    const auto mozUrl = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"text/x-moz-url"));
    if (readGlobal(data, mozUrl, bytes)) dropped->add("text/x-moz-url", bytes);

    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&files, &medium) == S_OK) {
        if (medium.tymed == TYMED_HGLOBAL) {
            auto drop = static_cast<HDROP>(medium.hGlobal);
            std::string list;
            const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
                DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
                path.resize(path.find(L'\0'));
                list += fileUrl(path) + "\r\n";
            }
            dropped->add("text/uri-list", list);
        }
        ReleaseStgMedium(&medium);
    }
    return dropped;
}

namespace {
enum class Ole { NotStarted, Started, Failed };
Ole g_ole = Ole::NotStarted;
}  // namespace

bool oleReady() {
    if (g_ole == Ole::NotStarted) {
        g_ole = SUCCEEDED(OleInitialize(nullptr)) ? Ole::Started : Ole::Failed;
        if (g_ole == Ole::Failed)
            MessageBoxW(nullptr,
                        L"" PLATFORM_PROGRAM_NAME
                        " cannot take drops or drag entries out: the system's drag and "
                        L"drop (OLE) failed.",
                        L"" PLATFORM_PROGRAM_NAME, MB_OK | MB_ICONERROR);
    }
    return g_ole == Ole::Started;
}

void endOle() {
    if (g_ole == Ole::Started) OleUninitialize();
    g_ole = Ole::NotStarted;
}

DropRegistration::DropRegistration(HWND hwnd, OnDrop onDrop, Host& host) : hwnd_(hwnd) {
    host.afterFirstFrame(
        [this, alive = std::weak_ptr<bool>(alive_), onDrop = std::move(onDrop)]() mutable {
            if (!alive.expired()) registerNow(std::move(onDrop));
        });
}

void DropRegistration::registerNow(OnDrop onDrop) {
    if (!oleReady()) return;
    auto* target = new Target(hwnd_, std::move(onDrop));
    registered_ = RegisterDragDrop(hwnd_, target) == S_OK;
    target->Release();  // the registration holds it now
}

DropRegistration::~DropRegistration() {
    if (registered_) RevokeDragDrop(hwnd_);
}

}  // namespace platform::gui::win32
