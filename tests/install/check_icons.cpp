// Checks installed icons against the bolt's XPM. The XPM is read here by a
// small reader of our own rather than Qt's, so that the icon renderer and this
// check cannot share a mistake. Every PNG must be the bolt enlarged pixel by
// pixel to its size (pixel (x, y) of an N-pixel icon is pixel
// (x * 32 / N, y * 32 / N) of the bolt); the SVG must be well-formed XML whose
// rectangles cover exactly the bolt's opaque pixels, in their colours.
//
// Usage: check_icons <hicolor dir> <size>...
// Prints one line per problem and exits 1 if there was any.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/bolt.h"

namespace {

int g_problems = 0;

void problem(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    ++g_problems;
}

QString hex(QRgb c) {
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0'));
}

// The bolt as rows of 0xAARRGGBB, fully transparent pixels as 0.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<QRgb> argb;
    QRgb at(int x, int y) const { return argb[static_cast<size_t>(y * width + x)]; }
};

// Reads the XPM forms this program uses: one character per pixel, colours
// given as "c #RRGGBB" or "c None".
Pixels readXpm(const std::vector<std::string>& lines) {
    Pixels p;
    int colours = 0;
    int perPixel = 0;
    std::istringstream(lines.at(0)) >> p.width >> p.height >> colours >> perPixel;
    if (perPixel != 1 || lines.size() != static_cast<size_t>(1 + colours + p.height)) {
        problem(QStringLiteral("the bolt's XPM is not in a form this check reads"));
        return {};
    }
    std::map<char, QRgb> table;
    for (int i = 1; i <= colours; ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        std::istringstream rest(line.substr(1));
        std::string key, value;
        rest >> key >> value;
        if (key != "c") problem(QStringLiteral("unexpected XPM colour line: %1").arg(line.c_str()));
        if (value == "None")
            table[line[0]] = 0;
        else if (value.size() == 7 && value[0] == '#')
            table[line[0]] = 0xFF000000u | std::stoul(value.substr(1), nullptr, 16);
        else
            problem(QStringLiteral("unexpected XPM colour: %1").arg(line.c_str()));
    }
    for (int y = 0; y < p.height; ++y) {
        const std::string& row = lines[static_cast<size_t>(1 + colours + y)];
        for (int x = 0; x < p.width; ++x) {
            const auto it = x < static_cast<int>(row.size())
                                ? table.find(row[static_cast<size_t>(x)])
                                : table.end();
            if (it == table.end()) {
                problem(QStringLiteral("XPM row %1 has an unknown pixel at %2").arg(y).arg(x));
                return {};
            }
            p.argb.push_back(it->second);
        }
    }
    return p;
}

bool sameColour(QRgb actual, QRgb expected) {
    if (qAlpha(expected) == 0) return qAlpha(actual) == 0;
    return actual == expected;
}

void checkPng(const Pixels& bolt, const QString& path, int size) {
    QImage image(path);
    if (image.isNull()) return problem(path + QStringLiteral(": not a readable image"));
    if (image.width() != size || image.height() != size)
        return problem(QStringLiteral("%1: %2x%3, not %4x%4")
                           .arg(path)
                           .arg(image.width())
                           .arg(image.height())
                           .arg(size));
    if (!image.hasAlphaChannel()) problem(path + QStringLiteral(": no alpha channel"));
    image = image.convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb want = bolt.at(x * bolt.width / size, y * bolt.height / size);
            const QRgb got = image.pixel(x, y);
            if (sameColour(got, want)) continue;
            if (++wrong <= 5)
                problem(QStringLiteral("%1: pixel (%2, %3) is %4, the bolt has %5 there")
                            .arg(path)
                            .arg(x)
                            .arg(y)
                            .arg(hex(got), hex(want)));
        }
    }
    if (wrong > 5) problem(QStringLiteral("%1: %2 wrong pixels in all").arg(path).arg(wrong));
}

// A few pixels named outright, in case the bolt and its reader above ever
// agree on something wrong: in bolt pixels, the middle of the bolt is yellow,
// its top right corner black, and the corners of the square are clear. Each is
// looked up in the middle of the block that pixel becomes at this size.
void checkLandmarks(const QString& path, int size) {
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (image.width() != size || image.height() != size) return;
    const auto expect = [&](int bx, int by, const char* what, bool (*ok)(QRgb)) {
        const int x = (2 * bx + 1) * size / 64, y = (2 * by + 1) * size / 64;
        if (!ok(image.pixel(x, y)))
            problem(QStringLiteral("%1: %2 at (%3, %4) is %5")
                        .arg(path, QLatin1String(what))
                        .arg(x)
                        .arg(y)
                        .arg(hex(image.pixel(x, y))));
    };
    expect(16, 16, "the middle of the bolt", [](QRgb c) { return c == 0xFFFFFF00u; });
    expect(29, 1, "the bolt's top right corner", [](QRgb c) { return c == 0xFF000000u; });
    expect(0, 0, "the top left corner", [](QRgb c) { return qAlpha(c) == 0; });
    expect(31, 31, "the bottom right corner", [](QRgb c) { return qAlpha(c) == 0; });
}

int intAttribute(const QXmlStreamAttributes& a, const char* name, bool* ok) {
    bool good = false;
    const double v = a.value(QLatin1String(name)).toDouble(&good);
    if (!good || v != static_cast<int>(v)) *ok = false;
    return static_cast<int>(v);
}

void checkSvg(const Pixels& bolt, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return problem(path + QStringLiteral(": cannot read"));
    QXmlStreamReader xml(&file);
    std::vector<QRgb> drawn(bolt.argb.size(), 0);
    std::vector<bool> covered(bolt.argb.size(), false);
    bool root = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (root) {
            root = false;
            if (xml.name() != QLatin1String("svg") ||
                xml.namespaceUri() != QLatin1String("http://www.w3.org/2000/svg"))
                problem(path + QStringLiteral(": the root element is not an SVG <svg>"));
            const QString box = QStringLiteral("0 0 %1 %2").arg(bolt.width).arg(bolt.height);
            if (a.value(QLatin1String("viewBox")) != box)
                problem(path + QStringLiteral(": viewBox is not \"%1\"").arg(box));
            continue;
        }
        if (xml.name() != QLatin1String("rect")) continue;
        bool ok = true;
        const int x = intAttribute(a, "x", &ok), y = intAttribute(a, "y", &ok);
        const int w = intAttribute(a, "width", &ok), h = intAttribute(a, "height", &ok);
        const QString fill = a.value(QLatin1String("fill")).toString();
        if (!ok || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > bolt.width ||
            y + h > bolt.height || !QColor::isValidColorName(fill)) {
            problem(QStringLiteral("%1:%2: a rectangle off the pixel grid or without a colour")
                        .arg(path)
                        .arg(xml.lineNumber()));
            continue;
        }
        const QRgb colour = QColor::fromString(fill).rgb();
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                const size_t k = static_cast<size_t>(j * bolt.width + i);
                if (covered[k])
                    problem(
                        QStringLiteral("%1: pixel (%2, %3) drawn twice").arg(path).arg(i).arg(j));
                covered[k] = true;
                drawn[k] = colour;
            }
        }
    }
    if (xml.hasError())
        return problem(QStringLiteral("%1:%2:%3: not well-formed: %4")
                           .arg(path)
                           .arg(xml.lineNumber())
                           .arg(xml.columnNumber())
                           .arg(xml.errorString()));
    if (root) return problem(path + QStringLiteral(": empty"));
    int wrong = 0;
    for (size_t k = 0; k < drawn.size(); ++k) {
        if (drawn[k] == bolt.argb[k]) continue;
        if (++wrong <= 5)
            problem(QStringLiteral("%1: pixel (%2, %3) is %4, the bolt has %5 there")
                        .arg(path)
                        .arg(int(k) % bolt.width)
                        .arg(int(k) / bolt.width)
                        .arg(hex(drawn[k]), hex(bolt.argb[k])));
    }
    if (wrong > 5) problem(QStringLiteral("%1: %2 wrong pixels in all").arg(path).arg(wrong));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: check_icons <hicolor dir> <size>...\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const Pixels bolt = readXpm(pictures::bolt().xpm());
    if (bolt.argb.empty()) return 1;

    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = QStringLiteral("%1/%2x%2/apps/brevant.png").arg(root).arg(size);
        checkPng(bolt, path, size);
        checkLandmarks(path, size);
    }
    checkSvg(bolt, root + QStringLiteral("/scalable/apps/brevant.svg"));

    if (g_problems == 0) std::printf("icons match the bolt\n");
    return g_problems == 0 ? 0 : 1;
}
