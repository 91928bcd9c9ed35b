// dragsource: a small X window that starts a drag when pressed and moved,
// so desktop tests can drop things on the program the way another
// application would.
//
//   dragsource MODE [--x X] [--y Y] [--actions LIST]
//
// MODE is one of
//   --text TEXT        text/plain via QMimeData::setText (Qt also offers
//                      UTF8_STRING, STRING and TEXT)
//   --text-file PATH   text/plain with the file's bytes as they are (large
//                      texts, NULs, broken UTF-8); offered like --text
//   --file PATH        file: URL of PATH via QMimeData::setUrls (repeatable);
//                      Qt offers text/uri-list, text/x-moz-url and text/plain
//   --image            an image only: application/x-qt-image, which Qt
//                      offers as image/png, image/bmp, ... and no text
//   --uri URL          text/uri-list only, the way a browser offers a link
//   --moz-url URL [--title TITLE]
//                      text/x-moz-url only: UTF-16 "URL\nTITLE" as Firefox
//                      sends it (TITLE defaults to the URL)
//   --offer MIME TEXT  exactly the types given (repeatable), each with TEXT
//                      as UTF-8 bytes
//
// --slow MS answers each request for the data MS milliseconds late, as a busy
// program does (the last three modes only); the drag goes on meanwhile, and at
// the release it waits that much longer for the target's answer.
//
// The first four go through QDrag. Qt cannot offer the last three: it adds
// text/plain and text/x-moz-url to any text/uri-list it offers and cannot
// serve a text/x-moz-url of its own. For those this program speaks XDND
// itself and offers exactly the listed types (payloads up to 1 MiB).
//
// --actions is a comma-separated subset of copy,move,link (default: all
// three) that the drag offers; the first of copy, move, link in it is the
// one proposed. The XDND path proposes that one only.
//
// Prints on stdout:
//   ready                        its window is exposed
//   dropped ACTION               the drag ended at the button release:
//                                copy, move, link, or ignore (refused)
//   request MIME                 the target asked for that type (XDND path)
//   finished accepted|refused    the target confirmed the drop (XdndFinished)
// A target reads the data between "dropped" and "finished", from this
// process: keep it running until "finished". It runs until killed.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "dragsource: %s\n"
                 "usage: dragsource (--text TEXT | --text-file PATH | --file PATH..."
                 " | --image | --uri URL\n"
                 "                   | --moz-url URL [--title TITLE] | --offer MIME TEXT...)\n"
                 "                  [--x X] [--y Y] [--actions copy,move,link]\n",
                 why);
    std::exit(2);
}

const char* actionName(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction: return "copy";
        case Qt::MoveAction: return "move";
        case Qt::LinkAction: return "link";
        case Qt::IgnoreAction: return "ignore";
        default: return "other";
    }
}

struct Offer {
    QByteArray mime;
    QByteArray data;
};

struct Options {
    QString mode;  // text, text-file, file, image, uri, moz-url, offer
    QString value;
    std::optional<QString> title;
    QStringList files;
    std::vector<Offer> offers;
    int x = 600;
    int y = 400;
    int slowMs = 0;
    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    bool viaXdnd() const { return mode == "uri" || mode == "moz-url" || mode == "offer"; }

    Qt::DropAction preferred() const {
        return actions & Qt::CopyAction   ? Qt::CopyAction
               : actions & Qt::MoveAction ? Qt::MoveAction
                                          : Qt::LinkAction;
    }
};

Options parse(const QStringList& args) {
    Options o;
    auto setMode = [&o](const QString& mode) {
        if (!o.mode.isEmpty() && o.mode != mode) usage("only one mode at a time");
        o.mode = mode;
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() -> QString {
            if (i + 1 >= args.size()) usage(qPrintable(a + " needs a value"));
            return args[++i];
        };
        if (a == "--text" || a == "--text-file" || a == "--uri" || a == "--moz-url") {
            setMode(a.mid(2));
            o.value = next();
        } else if (a == "--file") {
            setMode("file");
            o.files << next();
        } else if (a == "--image") {
            setMode("image");
        } else if (a == "--offer") {
            setMode("offer");
            const QByteArray mime = next().toLatin1();
            o.offers.push_back({mime, next().toUtf8()});
        } else if (a == "--title") {
            o.title = next();
        } else if (a == "--slow") {
            bool ok = false;
            o.slowMs = next().toInt(&ok);
            if (!ok || o.slowMs < 0) usage("--slow takes milliseconds");
        } else if (a == "--x" || a == "--y") {
            bool ok = false;
            const int v = next().toInt(&ok);
            if (!ok) usage("--x and --y take integers");
            (a == "--x" ? o.x : o.y) = v;
        } else if (a == "--actions") {
            o.actions = {};
            for (const QString& name : next().split(',', Qt::SkipEmptyParts)) {
                if (name == "copy")
                    o.actions |= Qt::CopyAction;
                else if (name == "move")
                    o.actions |= Qt::MoveAction;
                else if (name == "link")
                    o.actions |= Qt::LinkAction;
                else
                    usage("--actions takes copy, move and link");
            }
            if (!o.actions) usage("--actions needs at least one action");
        } else {
            usage(qPrintable("unknown argument " + a));
        }
    }
    if (o.mode.isEmpty()) usage("no mode given");
    if (o.title && o.mode != "moz-url") usage("--title goes with --moz-url");
    if (o.slowMs > 0 && !o.viaXdnd()) usage("--slow goes with --uri, --moz-url and --offer");
    if (o.mode == "uri") {
        o.offers.push_back({"text/uri-list", o.value.toUtf8() + "\r\n"});
    } else if (o.mode == "moz-url") {
        // UTF-16 in host order (little endian here), no BOM, as Firefox does.
        const QString payload = o.value + '\n' + o.title.value_or(o.value);
        o.offers.push_back(
            {"text/x-moz-url",
             QByteArray(reinterpret_cast<const char*>(payload.utf16()), payload.size() * 2)});
    }
    return o;
}

// Built once per drag: QDrag takes ownership of the QMimeData.
QMimeData* makeMimeData(const Options& o) {
    auto* mime = new QMimeData;
    if (o.mode == "text") {
        mime->setText(o.value);
    } else if (o.mode == "text-file") {
        QFile f(o.value);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "dragsource: cannot read %s\n", qPrintable(o.value));
            std::exit(2);
        }
        mime->setData("text/plain", f.readAll());
    } else if (o.mode == "file") {
        QList<QUrl> urls;
        for (const QString& path : o.files) urls << QUrl::fromLocalFile(path);
        mime->setUrls(urls);
    } else if (o.mode == "image") {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        mime->setImageData(image);
    }
    return mime;
}

// Watches the X events Qt receives. Reports XdndFinished for any drag (Qt
// handles it without telling the application), and carries out a drag
// over XDND without Qt: finds the XdndAware window under the pointer,
// sends it Enter/Position/Leave/Drop and answers its requests for the data.
class Xdnd : public QAbstractNativeEventFilter {
public:
    Xdnd(xcb_connection_t* connection, xcb_window_t root) : c_(connection), root_(root) {
        aware_ = atom("XdndAware");
        selection_ = atom("XdndSelection");
        enter_ = atom("XdndEnter");
        position_ = atom("XdndPosition");
        status_ = atom("XdndStatus");
        leave_ = atom("XdndLeave");
        drop_ = atom("XdndDrop");
        finished_ = atom("XdndFinished");
        typeList_ = atom("XdndTypeList");
        targets_ = atom("TARGETS");
        copy_ = atom("XdndActionCopy");
        move_ = atom("XdndActionMove");
        link_ = atom("XdndActionLink");
    }

    xcb_atom_t atom(const QByteArray& name) {
        const auto cookie =
            xcb_intern_atom(c_, 0, static_cast<uint16_t>(name.size()), name.constData());
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c_, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Takes the XdndSelection for the offers; later requests are answered
    // with them until the next begin().
    void begin(xcb_window_t source, const std::vector<Offer>& offers, Qt::DropAction action,
               uint32_t time, int slowMs) {
        source_ = source;
        slowMs_ = slowMs;
        offers_.clear();
        for (const Offer& offer : offers)
            offers_.push_back({atom(offer.mime), offer.mime, offer.data});
        action_ = action == Qt::MoveAction ? move_ : action == Qt::LinkAction ? link_ : copy_;
        target_ = XCB_WINDOW_NONE;
        accepted_ = false;
        awaitingStatus_ = false;
        std::vector<xcb_atom_t> types;
        for (const auto& offer : offers_) types.push_back(offer.atom);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, source_, typeList_, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(types.size()), types.data());
        xcb_set_selection_owner(c_, source_, selection_, time);
        xcb_flush(c_);
    }

    void motion(QPoint root, uint32_t time) {
        uint32_t version = 0;
        const xcb_window_t target = findTarget(root, &version);
        if (target != target_) {
            if (target_ != XCB_WINDOW_NONE) send(target_, leave_, {source_, 0, 0, 0, 0});
            target_ = target;
            accepted_ = false;
            awaitingStatus_ = false;
            if (target_ != XCB_WINDOW_NONE) {
                uint32_t data[5] = {source_, std::min<uint32_t>(version, 5) << 24, 0, 0, 0};
                if (offers_.size() > 3) data[1] |= 1;  // the target reads XdndTypeList
                for (size_t i = 0; i < offers_.size() && i < 3; ++i) data[2 + i] = offers_[i].atom;
                send(target_, enter_, {data[0], data[1], data[2], data[3], data[4]});
            }
        }
        if (target_ != XCB_WINDOW_NONE) {
            const auto xy = (static_cast<uint32_t>(root.x()) << 16) |
                            (static_cast<uint32_t>(root.y()) & 0xffff);
            send(target_, position_, {source_, 0, xy, time, action_});
            awaitingStatus_ = true;
        }
    }

    // Drops (or leaves) at the release; returns the action the target took.
    Qt::DropAction release(QPoint root, uint32_t time) {
        motion(root, time);
        // The answer to the last position decides; give it a moment to arrive (a
        // slow source waits as long for it as it makes the target wait for the data).
        QDeadlineTimer deadline(2000 + slowMs_);
        while (awaitingStatus_ && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (target_ == XCB_WINDOW_NONE) return Qt::IgnoreAction;
        if (!accepted_) {
            send(target_, leave_, {source_, 0, 0, 0, 0});
            target_ = XCB_WINDOW_NONE;
            return Qt::IgnoreAction;
        }
        send(target_, drop_, {source_, 0, time, 0, 0});
        target_ = XCB_WINDOW_NONE;
        return statusAction_ == move_   ? Qt::MoveAction
               : statusAction_ == link_ ? Qt::LinkAction
                                        : Qt::CopyAction;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const auto* m = static_cast<const xcb_client_message_event_t*>(message);
                if (m->type == finished_) {
                    say(m->data.data32[1] & 1 ? "finished accepted" : "finished refused");
                    return source_ != XCB_WINDOW_NONE && m->window == source_;
                }
                if (m->type == status_ && source_ != XCB_WINDOW_NONE && m->window == source_) {
                    if (m->data.data32[0] == target_) {
                        accepted_ = m->data.data32[1] & 1;
                        statusAction_ = m->data.data32[4];
                        awaitingStatus_ = false;
                    }
                    return true;
                }
                return false;
            }
            case XCB_SELECTION_REQUEST: {
                const auto* r = static_cast<const xcb_selection_request_event_t*>(message);
                if (source_ == XCB_WINDOW_NONE || r->owner != source_ || r->selection != selection_)
                    return false;
                if (slowMs_ > 0 && r->target != targets_) {
                    const xcb_selection_request_event_t request = *r;
                    QTimer::singleShot(slowMs_, [this, request] { answer(&request); });
                } else {
                    answer(r);
                }
                return true;
            }
            default: return false;
        }
    }

private:
    struct AtomOffer {
        xcb_atom_t atom;
        QByteArray mime;
        QByteArray data;
    };

    void send(xcb_window_t window, xcb_atom_t type, std::array<uint32_t, 5> data) {
        xcb_client_message_event_t m;
        std::memset(&m, 0, sizeof m);
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = type;
        std::copy(data.begin(), data.end(), m.data.data32);
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
    }

    bool awareVersion(xcb_window_t window, uint32_t* version) {
        const auto cookie = xcb_get_property(c_, 0, window, aware_, XCB_ATOM_ATOM, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(c_, cookie, nullptr), &std::free);
        if (!reply || reply->type != XCB_ATOM_ATOM ||
            xcb_get_property_value_length(reply.get()) < 4)
            return false;
        *version = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return true;
    }

    // Descends from the root through the windows under the point to the
    // first one that is XdndAware (a client window inside any frame).
    xcb_window_t findTarget(QPoint point, uint32_t* version) {
        xcb_window_t window = root_;
        for (int depth = 0; depth < 16; ++depth) {
            const auto cookie =
                xcb_translate_coordinates(c_, root_, window, static_cast<int16_t>(point.x()),
                                          static_cast<int16_t>(point.y()));
            std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
                xcb_translate_coordinates_reply(c_, cookie, nullptr), &std::free);
            if (!reply || reply->child == XCB_WINDOW_NONE || reply->child == source_)
                return XCB_WINDOW_NONE;
            window = reply->child;
            if (awareVersion(window, version)) return window;
        }
        return XCB_WINDOW_NONE;
    }

    void answer(const xcb_selection_request_event_t* r) {
        const xcb_atom_t property = r->property != XCB_ATOM_NONE ? r->property : r->target;
        bool ok = false;
        if (r->target == targets_) {
            std::vector<xcb_atom_t> atoms{targets_};
            for (const auto& offer : offers_) atoms.push_back(offer.atom);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, property, XCB_ATOM_ATOM,
                                32, static_cast<uint32_t>(atoms.size()), atoms.data());
            ok = true;
        } else {
            for (const auto& offer : offers_) {
                if (offer.atom != r->target) continue;
                say("request " + offer.mime);
                if (offer.data.size() <= (1 << 20)) {
                    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, property,
                                        r->target, 8, static_cast<uint32_t>(offer.data.size()),
                                        offer.data.constData());
                    ok = true;
                }
                break;
            }
        }
        xcb_selection_notify_event_t n;
        std::memset(&n, 0, sizeof n);
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = r->time;
        n.requestor = r->requestor;
        n.selection = r->selection;
        n.target = r->target;
        n.property = ok ? property : xcb_atom_t{XCB_ATOM_NONE};
        xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&n));
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_window_t source_ = XCB_WINDOW_NONE;
    xcb_window_t target_ = XCB_WINDOW_NONE;
    std::vector<AtomOffer> offers_;
    bool accepted_ = false;
    bool awaitingStatus_ = false;
    int slowMs_ = 0;
    xcb_atom_t statusAction_ = XCB_ATOM_NONE;
    xcb_atom_t action_ = XCB_ATOM_NONE;
    xcb_atom_t aware_, selection_, enter_, position_, status_, leave_, drop_, finished_, typeList_,
        targets_, copy_, move_, link_;
};

class Source : public QWidget {
public:
    Source(Options options, Xdnd* xdnd) : options_(std::move(options)), xdnd_(xdnd) {
        setWindowTitle("dragsource");
        setWindowFlag(Qt::FramelessWindowHint);
        setFixedSize(120, 60);
        move(options_.x, options_.y);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 90, 200));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, "drag " + options_.mode);
        if (!announced_) {
            announced_ = true;
            say("ready");
        }
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            pressPos_ = e->position().toPoint();
            pressed_ = true;
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        const auto time = static_cast<uint32_t>(e->timestamp());
        if (xdndDragging_) {
            xdnd_->motion(e->globalPosition().toPoint(), time);
            return;
        }
        if (!pressed_ || !(e->buttons() & Qt::LeftButton)) return;
        if ((e->position().toPoint() - pressPos_).manhattanLength() <
            QApplication::startDragDistance())
            return;
        pressed_ = false;
        if (options_.viaXdnd()) {
            // The button stays down, so X keeps sending the pointer's moves and
            // the release to this window wherever the pointer goes.
            xdndDragging_ = true;
            xdnd_->begin(static_cast<xcb_window_t>(winId()), options_.offers, options_.preferred(),
                         time, options_.slowMs);
            xdnd_->motion(e->globalPosition().toPoint(), time);
            return;
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(makeMimeData(options_));
        const Qt::DropAction result = drag->exec(options_.actions, options_.preferred());
        say(QByteArray("dropped ") + actionName(result));
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        pressed_ = false;
        if (xdndDragging_) {
            xdndDragging_ = false;
            const Qt::DropAction result = xdnd_->release(e->globalPosition().toPoint(),
                                                         static_cast<uint32_t>(e->timestamp()));
            say(QByteArray("dropped ") + actionName(result));
        }
    }

private:
    Options options_;
    Xdnd* xdnd_;
    QPoint pressPos_;
    bool pressed_ = false;
    bool xdndDragging_ = false;
    bool announced_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Options options = parse(QApplication::arguments());
    // On Wayland (a compositor's own clients) only QDrag's modes.
    const auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 && options.viaXdnd()) {
        std::fprintf(stderr,
                     "dragsource: this mode needs the xcb platform (QT_QPA_PLATFORM=xcb)\n");
        return 2;
    }
    std::unique_ptr<Xdnd> xdnd;
    if (x11) {
        xcb_connection_t* connection = x11->connection();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xdnd = std::make_unique<Xdnd>(connection, screen->root);
        app.installNativeEventFilter(xdnd.get());
    }
    Source source(std::move(options), xdnd.get());
    source.show();
    return app.exec();
}
