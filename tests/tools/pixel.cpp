// pixel X Y: prints the colour of one screen pixel as #rrggbb.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pixel X Y\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 1;
    const QImage image =
        screen->grabWindow(0, std::atoi(argv[1]), std::atoi(argv[2]), 1, 1).toImage();
    if (image.isNull()) return 1;
    std::printf("%s\n", image.pixelColor(0, 0).name().toUtf8().constData());
    return 0;
}
