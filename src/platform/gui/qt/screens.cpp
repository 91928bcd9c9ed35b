#include "platform/gui/qt/screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "platform/gui/qt/qt_convert.h"

namespace platform {

std::vector<Monitor> monitorsInPixels() {
    std::vector<Monitor> all;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        if (g.isEmpty()) continue;
        all.push_back(Monitor{s->name().toStdString(), Single(g.x()), Single(g.y()),
                              Single(g.width()), Single(g.height()), s == primary});
    }
    return all;
}

std::vector<Monitor> monitorsInTwips() {
    std::vector<Monitor> all = monitorsInPixels();
    for (Monitor& m : all) {
        m.left = toTwips(int(m.left));
        m.top = toTwips(int(m.top));
        m.width = toTwips(int(m.width));
        m.height = toTwips(int(m.height));
    }
    return all;
}

namespace {

class ScreenWatch : public QObject {
public:
    explicit ScreenWatch(std::function<void()> changed) : changed_(std::move(changed)) {
        // A change of layout comes as several signals: they are told as one, once the
        // toolkit has taken in all of them.
        settle_.setSingleShot(true);
        settle_.setInterval(0);
        connect(&settle_, &QTimer::timeout, this, [this] { changed_(); });
        for (QScreen* s : QGuiApplication::screens()) follow(s);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
            follow(s);
            settle_.start();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { settle_.start(); });
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { settle_.start(); });
    }

private:
    void follow(QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, [this] { settle_.start(); });
    }

    std::function<void()> changed_;
    QTimer settle_;
};

}  // namespace

std::unique_ptr<QObject> watchScreens(std::function<void()> changed) {
    return std::make_unique<ScreenWatch>(std::move(changed));
}

}  // namespace platform
