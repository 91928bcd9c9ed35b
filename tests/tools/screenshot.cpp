// screenshot: saves the whole screen of $DISPLAY as a PNG, every monitor of it.
//
//   screenshot OUT.png
//
// Exits 0 when the file was written, 1 otherwise.

#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: screenshot OUT.png\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "screenshot: no screen\n");
        return 1;
    }
    // The desktop across all monitors; a grab of the root window is placed from the
    // screen's own corner.
    const QRect all = screen->virtualGeometry();
    const QRect own = screen->geometry();
    const QPixmap shot =
        screen->grabWindow(0, all.x() - own.x(), all.y() - own.y(), all.width(), all.height());
    if (shot.isNull()) {
        std::fprintf(stderr, "screenshot: grabbing the screen failed\n");
        return 1;
    }
    if (!shot.save(args[1], "PNG")) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
