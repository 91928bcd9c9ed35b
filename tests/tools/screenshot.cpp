// screenshot: saves the whole screen of $DISPLAY (every monitor of it), or a part
// of it, as a PNG.
//
//   screenshot OUT.png [X Y WIDTH HEIGHT]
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
    if (args.size() != 2 && args.size() != 6) {
        std::fprintf(stderr, "usage: screenshot OUT.png [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    int part[4] = {0, 0, -1, -1};
    for (int i = 0; i < 4 && args.size() == 6; ++i) part[i] = args[2 + i].toInt();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "screenshot: no screen\n");
        return 1;
    }
    // Coordinates are the desktop's; a grab of the root window is placed from the
    // screen's own corner. By default the desktop across all monitors.
    const QRect own = screen->geometry();
    QRect want = screen->virtualGeometry();
    if (args.size() == 6) want = QRect(part[0], part[1], part[2], part[3]);
    const QPixmap shot =
        screen->grabWindow(0, want.x() - own.x(), want.y() - own.y(), want.width(), want.height());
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
