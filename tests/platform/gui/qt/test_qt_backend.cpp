// The Qt backend for real, in a private X server with a window manager and a
// tray host: the launchbar's native window mirrors the runtime's state.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QSystemTrayIcon>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "about/about_window.h"
#include "launchbar/launchbar_window.h"
#include "miniwindow/mini_window.h"
#include "platform/forms/runtime.h"
#include "platform/forms/services.h"
#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/qt_backend.h"
#include "program/program.h"

namespace {

class QtProgram : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = std::filesystem::temp_directory_path() /
                  ("brevant-qt-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(config_);
        std::filesystem::create_directories(config_ / "Brevant");
        ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    void TearDown() override {
        runtime_.reset();
        QTest::qWait(50);
        std::filesystem::remove_all(config_);
    }
    void writeStore(const std::string& text) {
        std::ofstream(config_ / "Brevant" / "Brevant.conf") << text;
    }
    LaunchbarWindow& start() {
        auto backend = std::make_unique<platform::QtBackend>();
        backend_ = backend.get();
        runtime_ = std::make_unique<platform::Runtime>(std::move(backend), platform::AppInfo{});
        brevant_.makeWindowsIn(*runtime_);
        LaunchbarWindow* bar = nullptr;
        runtime_->dispatch([&] {
            bar = &platform::form<LaunchbarWindow>();
            bar->Show();
        });
        QTest::qWait(300);
        return *bar;
    }
    template <class W>
    W* nativeOf(platform::Control& c) {
        return static_cast<W*>(platform::controlWidget(c));
    }

    std::filesystem::path config_;
    BrevantProgram brevant_;
    platform::QtBackend* backend_ = nullptr;
    std::unique_ptr<platform::Runtime> runtime_;
};

TEST_F(QtProgram, LaunchbarShowsTheStoredListAtItsPlaceAndSize) {
    writeStore(
        "[Settings]\n0=|example.com\n1=/foo.org/a\n2=ftp://x.org\nBgCol=15400959\nFont=12\n");
    LaunchbarWindow& bar = start();
    auto* window = static_cast<QWidget*>(bar.peer);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(127, 318));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(0, 113));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "no taskbar entry";

    auto* list = nativeOf<QListWidget>(bar.list);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "|example.com");
    EXPECT_EQ(list->item(2)->text(), "ftp://x.org");
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xEA));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0, 0, 0xFF));
    EXPECT_DOUBLE_EQ(list->font().pointSizeF(), 12.0);
    // The list starts 200 twips down, inside the 4-pixel border, as wide as the client area.
    EXPECT_EQ(list->geometry(), QRect(4, 4 + 13, 119, 318 - 8 - 13));

    auto* hide = nativeOf<QLabel>(bar.hideLabel);
    auto* move = nativeOf<QLabel>(bar.moveLabel);
    EXPECT_EQ(hide->text(), "Hide");
    EXPECT_EQ(move->text(), "Move ");
    EXPECT_TRUE(move->alignment() & Qt::AlignRight);
    EXPECT_EQ(hide->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_EQ(move->palette().color(QPalette::WindowText), QColor(0, 0xFF, 0xFF));
    EXPECT_EQ(move->palette().color(QPalette::Window), QColor(0, 0, 0x80));
}

TEST_F(QtProgram, NotificationIconCarriesTheBoltAndTheTip) {
    start();
    const QSystemTrayIcon* icon = backend_->trayIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), "Left to restore, Right to minimize");
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_TRUE(icon->isVisible());
}

TEST_F(QtProgram, NotificationIconAppearsAfterTheFirstFrameOrNever) {
    auto backend = std::make_unique<platform::QtBackend>();
    backend_ = backend.get();
    runtime_ = std::make_unique<platform::Runtime>(std::move(backend), platform::AppInfo{});
    brevant_.makeWindowsIn(*runtime_);
    LaunchbarWindow* bar = nullptr;
    // Loading adds the icon; nothing has been painted yet.
    runtime_->dispatch([&] {
        bar = &platform::form<LaunchbarWindow>();
        bar->Load();
    });
    EXPECT_EQ(backend_->trayIcon(), nullptr) << "built before the first frame";
    runtime_->dispatch([&] { bar->removeTrayIcon(); });
    runtime_->dispatch([&] { bar->Show(); });
    QTest::qWait(300);
    EXPECT_EQ(backend_->trayIcon(), nullptr) << "removed before it was shown, yet shown";

    // Added again once the window is on the screen: it appears at once.
    runtime_->dispatch([&] { (void)bar->trayIcon.show(nullptr, "again"); });
    ASSERT_NE(backend_->trayIcon(), nullptr);
    EXPECT_EQ(backend_->trayIcon()->toolTip(), "again");
}

TEST_F(QtProgram, ProgramResizeRelaysTheNativeControls) {
    LaunchbarWindow& bar = start();
    runtime_->dispatch([&] {
        (void)bar.setWidth(19000);
        (void)bar.setHeight(800);
    });
    QTest::qWait(50);
    auto* window = static_cast<QWidget*>(bar.peer);
    // Twips are kept by the runtime; the native window shows them rounded to pixels.
    EXPECT_EQ(window->size(), QSize(1267, 53));
    EXPECT_EQ(bar.Width(), 19000) << "geometry is never read back from pixels";
    EXPECT_EQ(nativeOf<QListWidget>(bar.list)->width(), 1259);
}

TEST_F(QtProgram, MovesByTheDesktopReachTheFormInWholePixels) {
    LaunchbarWindow& bar = start();
    auto* window = static_cast<QWidget*>(bar.peer);
    EXPECT_EQ(bar.Left(), 1) << "shown at pixel 0, the exact twip is kept";
    EXPECT_EQ(bar.Top(), 1700);
    window->move(400, 300);
    QTest::qWait(100);
    EXPECT_EQ(bar.Left(), 6000);
    EXPECT_EQ(bar.Top(), 4500);
}

TEST_F(QtProgram, ControlsAndTheMiniWindowHaveAccessibleNames) {
    LaunchbarWindow& bar = start();
    runtime_->dispatch([&] { bar.hideLabel.Click(); });
    MiniWindow& mini = platform::form<MiniWindow>();
    QTest::qWait(100);
    const std::vector<std::pair<QObject*, QString>> named = {
        {static_cast<QWidget*>(bar.peer), "Brevant launchbar"},
        {nativeOf<QWidget>(bar.list), "Bookmarks"},
        {nativeOf<QWidget>(bar.hideLabel), "Hide the launchbar"},
        {nativeOf<QWidget>(bar.moveLabel), "Move the launchbar"},
        {static_cast<QWidget*>(mini.peer), "Brevant drop window"},
        {nativeOf<QWidget>(mini.bolt), "Drop links here"},
        {nativeOf<QWidget>(mini.moveBox), "Move the drop window"},
    };
    for (const auto& [object, name] : named) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
        ASSERT_NE(a, nullptr) << name.toStdString();
        EXPECT_EQ(a->text(QAccessible::Name), name);
    }
    QAccessibleInterface* bolt =
        QAccessible::queryAccessibleInterface(nativeOf<QWidget>(mini.bolt));
    EXPECT_EQ(bolt->text(QAccessible::Description), "Double-Click to restore")
        << "the tool tip describes it";
}

TEST_F(QtProgram, AboutComboBoxesShowTheirWholeTextFromItsStart) {
    start();
    AboutWindow& about = platform::form<AboutWindow>();
    runtime_->dispatch([&] { about.Show(); });
    QTest::qWait(100);
    for (platform::ComboBox* combo : {&about.colourChoice, &about.fontChoice}) {
        auto* native = nativeOf<QComboBox>(*combo);
        QLineEdit* edit = native->lineEdit();
        EXPECT_EQ(edit->text(), QString::fromStdString(combo->peekText()));
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), edit->width() - 4)
            << combo->peekText();
        EXPECT_EQ(edit->cursorPosition(), 0) << "scrolled to its start";
        EXPECT_EQ(native->completer(), nullptr) << "typed text is never completed to an item";
    }
}

TEST_F(QtProgram, ClipboardHoldsPlainText) {
    start();
    runtime_->dispatch([&] {
        platform::Clipboard::Clear();
        EXPECT_EQ(platform::Clipboard::GetText(), "");
        platform::Clipboard::SetText("http://www.example.com/é");
    });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("http://www.example.com/é"));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->hasText(), true);
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
