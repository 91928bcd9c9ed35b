#include "platform/gui/win32/paint_tools.h"

#include <map>
#include <tuple>

#include "platform/gui/win32/screen.h"
#include "platform/os/windows/text.h"

namespace platform::gui::win32 {

namespace {

// The windows were laid out for MS Sans Serif, a bitmap face with a few sizes that
// does not scale with the dpi. Its scalable twin with the same metrics is what
// Windows names by the alias "MS Shell Dlg" (Microsoft Sans Serif; Tahoma on wine).
constexpr wchar_t kDesignFace[] = L"MS Shell Dlg";

std::wstring faceFor(const std::string& name) {
    if (name.empty() || name == "MS Sans Serif") return kDesignFace;
    return wide(name);
}

bool isDesktopColour(Colour c) {
    return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0x80000000u;
}

int desktopColourIndex(Colour c) {
    return static_cast<int>(static_cast<std::uint32_t>(c) & 0xFFu);
}

std::map<COLORREF, HBRUSH>& brushes() {
    static std::map<COLORREF, HBRUSH> made;
    return made;
}

using FontKey = std::tuple<std::string, Single, bool, bool, int>;
std::map<FontKey, HFONT>& fonts() {
    static std::map<FontKey, HFONT> made;
    return made;
}

}  // namespace

COLORREF colourRef(Colour c) {
    if (isDesktopColour(c)) return GetSysColor(desktopColourIndex(c));
    return static_cast<COLORREF>(c) & 0x00FFFFFFu;
}

HBRUSH brushOf(Colour c) {
    // The desktop's own brushes follow its colour scheme and are never freed.
    if (isDesktopColour(c)) return GetSysColorBrush(desktopColourIndex(c));
    const COLORREF ref = colourRef(c);
    HBRUSH& brush = brushes()[ref];
    if (brush == nullptr) brush = CreateSolidBrush(ref);
    return brush;
}

HFONT fontOf(const Font& f, int dpi) {
    HFONT& font = fonts()[FontKey{f.name, f.size, f.bold, f.italic, dpi}];
    if (font != nullptr) return font;
    LOGFONTW lf{};
    lf.lfHeight = -fontPixels(f.size, dpi);
    lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    const std::wstring face = faceFor(f.name);
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    font = CreateFontIndirectW(&lf);
    return font;
}

void freePaintTools() {
    for (auto& [ref, brush] : brushes()) DeleteObject(brush);
    brushes().clear();
    for (auto& [key, font] : fonts()) DeleteObject(font);
    fonts().clear();
}

}  // namespace platform::gui::win32
