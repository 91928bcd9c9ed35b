// The Win32 backend's windows when their monitor's dpi changes. Wine never
// sends WM_DPICHANGED (its dpi is one for the session), so the test sends it
// to a real window of the backend as Windows would, with the rectangle Windows
// suggests, and back: the pixels follow the dpi, the runtime's twips stay.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/forms/runtime.h"
#include "platform/gui/win32/form_window.h"
#include "platform/gui/win32/screen.h"
#include "platform/gui/win32/win32_backend.h"

using platform::Single;

namespace {

class Probe : public platform::Form {
public:
    Probe() : Form("Probe"), List(*this, "List"), Title(*this, "Title") {}
    platform::ListBox List;
    platform::Label Title;

protected:
    void design() override {
        setBorderStyle(platform::BorderStyle::SizableNoCaption);
        setDesignClientSize(1785, 4650);  // the launchbar's: 127 by 318 pixels at 96 dpi
        (void)setLeft(0);
        (void)setTop(1695);
        (void)List.Move(0, 195, 1785, 4455);
        (void)Title.Move(0, 0, 1785, 195);
        Title.setCaption("Hide");
        (void)List.setFontSize(10);
        for (int i = 0; i < 20; ++i) List.AddItem("|example" + std::to_string(i) + ".com");
    }
};

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

SIZE sizeOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

int px(Single twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

class Win32Dpi : public ::testing::Test {
protected:
    void SetUp() override {
        platform::gui::win32::becomeDpiAware();
        folder_ = std::filesystem::temp_directory_path() / "brevant-dpi-test";
        std::filesystem::create_directories(folder_);
        _wputenv_s(L"APPDATA", folder_.c_str());
        platform::AppInfo info;
        info.exeName = "brevant";
        runtime_ = std::make_unique<platform::Runtime>(
            std::make_unique<platform::gui::win32::Win32Backend>(), info);
    }
    void TearDown() override {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::filesystem::path folder_;
    std::unique_ptr<platform::Runtime> runtime_;
};

TEST_F(Win32Dpi, AWindowFollowsTheDpiInPixelsAndKeepsItsTwips) {
    Probe& p = platform::form<Probe>();
    runtime_->dispatch([&] { p.Show(); });
    pump();
    auto* window = static_cast<platform::gui::win32::FormWindow*>(p.peer);
    ASSERT_NE(window, nullptr);
    const HWND hwnd = window->hwnd();
    const HWND list = static_cast<HWND>(GetWindow(hwnd, GW_CHILD));
    ASSERT_NE(list, nullptr);
    const int first = window->dpi();
    const Single width = p.Width(), height = p.Height(), left = p.Left(), top = p.Top();
    const Single listWidth = p.List.Width(), listHeight = p.List.Height();
    EXPECT_EQ(sizeOf(hwnd).cx, px(width, first));

    // Up to 150% and 200%, and back to where it started: each time as Windows does it.
    for (const int dpi : {144, 192, first}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
        RECT now;
        GetWindowRect(hwnd, &now);
        RECT suggested{now.left, now.top,
                       now.left + MulDiv(now.right - now.left, dpi, window->dpi()),
                       now.top + MulDiv(now.bottom - now.top, dpi, window->dpi())};
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        pump();
        EXPECT_EQ(window->dpi(), dpi);
        const SIZE outer = sizeOf(hwnd);
        EXPECT_EQ(outer.cx, px(width, dpi));
        EXPECT_EQ(outer.cy, px(height, dpi));
        RECT listRect;
        GetClientRect(list, &listRect);
        const SIZE listOuter = sizeOf(list);
        EXPECT_EQ(listOuter.cx, px(listWidth, dpi));
        EXPECT_EQ(listOuter.cy, px(listHeight, dpi));
        // The list's font is made anew at the dpi: 10 points.
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)), sizeof font,
                   &font);
        EXPECT_EQ(font.lfHeight, -static_cast<int>(std::lround(10.0 * dpi / 72.0)));
        // Only the pixels changed: the runtime holds the same twips.
        EXPECT_EQ(p.Width(), width);
        EXPECT_EQ(p.Height(), height);
        EXPECT_EQ(p.Left(), left);
        EXPECT_EQ(p.Top(), top);
        EXPECT_EQ(p.List.Width(), listWidth);
        EXPECT_EQ(p.List.Height(), listHeight);
    }
    EXPECT_EQ(sizeOf(hwnd).cx, px(width, first));
}

TEST_F(Win32Dpi, AUserResizeAfterADpiChangeIsReadAtTheNewDpi) {
    Probe& p = platform::form<Probe>();
    runtime_->dispatch([&] { p.Show(); });
    pump();
    auto* window = static_cast<platform::gui::win32::FormWindow*>(p.peer);
    ASSERT_NE(window, nullptr);
    const HWND hwnd = window->hwnd();
    RECT now;
    GetWindowRect(hwnd, &now);
    RECT suggested = now;
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    pump();
    // The user drags the border to 300 pixels wide: at 192 dpi, 2250 twips.
    GetWindowRect(hwnd, &now);
    SetWindowPos(hwnd, nullptr, 0, 0, 300, now.bottom - now.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    EXPECT_EQ(p.Width(), 2250);
}

}  // namespace
