#include "platform/desktop.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/qt/qt_backend.h"
#include "platform/qt/x11_window_state.h"
#include "platform/runtime.h"

namespace platform {

namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// The program places its own windows and keeps them on top, which a Wayland
// client cannot do: it runs through XWayland unless the user chose a platform.
// Returns false, after saying why, when there is no graphical session to use.
bool chooseDisplay() {
    if (set("QT_QPA_PLATFORM")) {
        const std::string chosen = std::getenv("QT_QPA_PLATFORM");
        if (chosen.rfind("xcb", 0) != 0) return true;  // the user's choice stands
    } else {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    if (!set("DISPLAY")) {
        std::fprintf(stderr,
                     "brevant: no graphical session (DISPLAY is not set); run it on a desktop, "
                     "or try it with: xvfb-run -a brevant\n");
        return false;
    }
    if (!x11::canOpenDisplay()) {
        std::fprintf(stderr,
                     "brevant: cannot open the display \"%s\"; run it on a desktop, or try it "
                     "with: xvfb-run -a brevant\n",
                     std::getenv("DISPLAY"));
        return false;
    }
    return true;
}

AppInfo appInfo() {
    AppInfo info;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    info.path = ec ? std::string(".") : exe.parent_path().string();
    info.exeName = ec ? std::string("brevant") : exe.stem().string();
    return info;
}

// For start-up measurements: with BREVANT_EXIT_ON_FIRST_PAINT set, the program
// prints "first-paint" once its first window has been painted and ends.
class FirstPaintProbe : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen_ && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow()) {
            seen_ = true;
            // After this paint has reached the screen.
            QTimer::singleShot(0, [] {
                std::fputs("first-paint\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace

int runOnDesktop(int argc, char** argv, const std::function<void()>& start) {
    if (!chooseDisplay()) return 2;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brevant");
    QApplication::setQuitOnLastWindowClosed(false);
    int status = 0;
    {
        Runtime runtime(std::make_unique<QtBackend>(), appInfo());
        FirstPaintProbe probe;
        if (set("BREVANT_EXIT_ON_FIRST_PAINT")) app.installEventFilter(&probe);
        QTimer::singleShot(0, &app, [&] { runtime.dispatch(start); });
        status = QApplication::exec();
        runtime.commitStores();
    }
    return status;
}

}  // namespace platform
