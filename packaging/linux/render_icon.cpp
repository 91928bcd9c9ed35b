// Draws the launchbar's bolt as icons for the hicolor theme: a PNG for each
// size asked for, enlarged pixel by pixel so that the drawing stays sharp, and
// an SVG made of the same pixels, one rectangle per run of one colour in a row.
//
// Usage: render_icon <hicolor dir> <size>...
// Writes <dir>/<N>x<N>/apps/brevant.png for each size N, and
// <dir>/scalable/apps/brevant.svg.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "pictures/bolt.h"

namespace {

// The bolt through Qt's XPM reader, as the program shows it, with every fully
// transparent pixel made the same transparent black.
QImage boltImage() {
    const platform::Picture& bolt = pictures::bolt();
    std::vector<const char*> lines;
    for (const auto& l : bolt.xpm()) lines.push_back(l.c_str());
    QImage image = QImage(lines.data()).convertToFormat(QImage::Format_ARGB32);
    if (image.width() != bolt.width() || image.height() != bolt.height()) return {};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 0) image.setPixel(x, y, 0);
    return image;
}

// Nearest neighbour: pixel (x, y) of the result is pixel
// (x * width / size, y * height / size) of the source.
QImage enlarged(const QImage& source, int size) {
    QImage out(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        const int sy = y * source.height() / size;
        for (int x = 0; x < size; ++x)
            out.setPixel(x, y, source.pixel(x * source.width() / size, sy));
    }
    return out;
}

QByteArray svgOf(const QImage& image) {
    const QByteArray w = QByteArray::number(image.width());
    const QByteArray h = QByteArray::number(image.height());
    QByteArray svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
    svg += "<title>Brevant</title>\n";
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            const QRgb c = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == c) ++end;
            if (qAlpha(c) != 0) {
                svg += "<rect x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) +
                       "\" width=\"" + QByteArray::number(end - x) + "\" height=\"1\" fill=\"" +
                       QColor(c).name(QColor::HexRgb).toLatin1() + "\"";
                if (qAlpha(c) != 255)
                    svg +=
                        " fill-opacity=\"" + QByteArray::number(qAlpha(c) / 255.0, 'g', 3) + "\"";
                svg += "/>\n";
            }
            x = end;
        }
    }
    svg += "</svg>\n";
    return svg;
}

bool makeDir(const QString& path) {
    if (QDir().mkpath(path)) return true;
    std::fprintf(stderr, "render_icon: cannot create %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_icon <hicolor dir> <size>...\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QImage bolt = boltImage();
    if (bolt.isNull()) {
        std::fprintf(stderr, "render_icon: the bolt's XPM did not read\n");
        return 1;
    }

    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "render_icon: bad size '%s'\n", argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!makeDir(dir)) return 1;
        const QString file = dir + QStringLiteral("/brevant.png");
        if (!enlarged(bolt, size).save(file, "PNG")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }

    const QString dir = root + QStringLiteral("/scalable/apps");
    if (!makeDir(dir)) return 1;
    QSaveFile svg(dir + QStringLiteral("/brevant.svg"));
    const QByteArray text = svgOf(bolt);
    if (!svg.open(QIODevice::WriteOnly) || svg.write(text) != text.size() || !svg.commit()) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}
