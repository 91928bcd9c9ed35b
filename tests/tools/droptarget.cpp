// droptarget: a small X window that accepts any drop and reports what it
// got, and optionally shows a tray icon that reports clicks. Used to check
// the desktop test harness itself.
//
//   droptarget [--x X] [--y Y] [--w W] [--h H] [--save DIR]
//              [--tray [--tooltip TEXT]]
//
// On stdout, one line each:
//   ready                    its window is exposed
//   tray available yes|no    with --tray, at start
//   drop begin
//   format MIME              one per format the drop offers, as Qt sees it
//   has text|urls|image yes|no   what QMimeData::hasText() etc. say
//   text ESCAPED             only when hasText()
//   url URL                  one per URL, only when hasUrls()
//   image WxH                only when hasImage()
//   drop end ACTION          copy, move or link
//   tray trigger|context|double|middle
// ESCAPED is the text with \\ \n \r \t \0 and other control characters
// written as C escapes (\xNN), the rest as UTF-8.
//
// Qt 6 facts these lines show: hasText() is also true when the drop has
// only URLs, while text() is then empty for data from another program; a
// text/x-moz-url offer shows up as the format text/uri-list (its title is
// dropped).
//
// With --save DIR each drop also writes DIR/text (the text as UTF-8, only
// with hasText()) and DIR/format-NAME with the raw bytes of each format
// ('/' and other odd characters in NAME become '_'); the files are written
// before "drop end" is printed. Earlier files are removed on each drop.

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "droptarget: %s\n"
                 "usage: droptarget [--x X] [--y Y] [--w W] [--h H] [--save DIR]"
                 " [--tray [--tooltip TEXT]]\n",
                 why);
    std::exit(2);
}

QByteArray escaped(const QString& text) {
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (u < 0x20 || u == 0x7f)
                    out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
                else
                    out += c;
        }
    }
    return out;
}

QString fileNameFor(const QString& format) {
    QString name = format;
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != '-' && c != '.' && c != '_') c = '_';
    return "format-" + name;
}

const char* actionName(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction: return "copy";
        case Qt::MoveAction: return "move";
        case Qt::LinkAction: return "link";
        default: return "other";
    }
}

class Target : public QWidget {
public:
    explicit Target(QString saveDir) : saveDir_(std::move(saveDir)) {
        setWindowTitle("droptarget");
        setAcceptDrops(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(30, 150, 70));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                   last_.isEmpty() ? QStringLiteral("drop here") : last_);
        if (!announced_) {
            announced_ = true;
            say("ready");
        }
    }

    void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }

    void dropEvent(QDropEvent* e) override {
        const QMimeData* mime = e->mimeData();
        say("drop begin");
        for (const QString& format : mime->formats()) say("format " + format.toUtf8());
        auto yesNo = [](bool b) { return b ? QByteArray("yes") : QByteArray("no"); };
        say("has text " + yesNo(mime->hasText()));
        say("has urls " + yesNo(mime->hasUrls()));
        say("has image " + yesNo(mime->hasImage()));
        if (mime->hasText()) say("text " + escaped(mime->text()));
        if (mime->hasUrls())
            for (const QUrl& url : mime->urls()) say("url " + url.toEncoded());
        if (mime->hasImage()) {
            const auto image = qvariant_cast<QImage>(mime->imageData());
            say("image " + QByteArray::number(image.width()) + "x" +
                QByteArray::number(image.height()));
        }
        if (!saveDir_.isEmpty()) save(mime);
        e->acceptProposedAction();
        last_ = mime->hasText() ? mime->text().left(200) : mime->formats().join('\n');
        update();
        say(QByteArray("drop end ") + actionName(e->dropAction()));
    }

private:
    void save(const QMimeData* mime) {
        QDir dir(saveDir_);
        if (!dir.exists() && !dir.mkpath(".")) {
            std::fprintf(stderr, "droptarget: cannot create %s\n", qPrintable(saveDir_));
            return;
        }
        for (const QString& old : dir.entryList({"text", "format-*"}, QDir::Files)) dir.remove(old);
        auto write = [&dir](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                std::fprintf(stderr, "droptarget: cannot write %s\n", qPrintable(f.fileName()));
        };
        if (mime->hasText()) write("text", mime->text().toUtf8());
        for (const QString& format : mime->formats())
            write(fileNameFor(format), mime->data(format));
    }

    QString saveDir_;
    QString last_;
    bool announced_ = false;
};

QIcon trayIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(230, 160, 20));
    QPainter p(&pixmap);
    p.fillRect(8, 8, 16, 16, QColor(20, 20, 120));
    return QIcon(pixmap);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int x = 100, y = 100, w = 400, h = 300;
    QString saveDir;
    QString tooltip = "droptarget tray";
    bool tray = false;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() -> QString {
            if (i + 1 >= args.size()) usage(qPrintable(a + " needs a value"));
            return args[++i];
        };
        auto number = [&]() {
            bool ok = false;
            const int v = next().toInt(&ok);
            if (!ok) usage(qPrintable(a + " takes an integer"));
            return v;
        };
        if (a == "--x")
            x = number();
        else if (a == "--y")
            y = number();
        else if (a == "--w")
            w = number();
        else if (a == "--h")
            h = number();
        else if (a == "--save")
            saveDir = next();
        else if (a == "--tray")
            tray = true;
        else if (a == "--tooltip")
            tooltip = next();
        else
            usage(qPrintable("unknown argument " + a));
    }

    Target target(saveDir);
    target.setWindowFlag(Qt::FramelessWindowHint);
    target.setGeometry(x, y, w, h);
    target.show();

    QSystemTrayIcon icon(trayIcon());
    if (tray) {
        say(QByteArray("tray available ") +
            (QSystemTrayIcon::isSystemTrayAvailable() ? "yes" : "no"));
        icon.setToolTip(tooltip);
        QObject::connect(&icon, &QSystemTrayIcon::activated,
                         [](QSystemTrayIcon::ActivationReason reason) {
                             switch (reason) {
                                 case QSystemTrayIcon::Trigger: say("tray trigger"); break;
                                 case QSystemTrayIcon::Context: say("tray context"); break;
                                 case QSystemTrayIcon::DoubleClick: say("tray double"); break;
                                 case QSystemTrayIcon::MiddleClick: say("tray middle"); break;
                                 default: say("tray other"); break;
                             }
                         });
        icon.show();
    }
    return app.exec();
}
