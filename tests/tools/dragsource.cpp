// dragsource: a small X window that starts a drag when pressed and moved,
// so desktop tests can drop things on the program the way another
// application would.
//
//   dragsource MODE [--x X] [--y Y] [--actions LIST]
//
// MODE is one of
//   --text TEXT        text/plain (QMimeData::setText)
//   --text-file PATH   text/plain with the file's bytes as they are
//                      (large texts, NULs, broken UTF-8)
//   --uri URL          text/uri-list only, the way a browser offers a link
//   --moz-url URL [--title TITLE]
//                      text/x-moz-url only: UTF-16 "URL\nTITLE" as Firefox
//                      sends it (TITLE defaults to the URL)
//   --file PATH        text/uri-list with the file: URL of PATH (repeatable)
//   --image            an image only, no text
//
// --actions is a comma-separated subset of copy,move,link offered to the
// target (default: all three, copy preferred).
//
// Prints "ready" once its window is exposed, "dropped ACTION" (copy, move,
// link or ignore) when the drag ends at the button release, and "finished
// accepted|refused" when the target then confirms the drop (XdndFinished).
// A target reads the data only between the two, while this process answers
// its requests: keep it running until "finished". It runs until killed.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

void say(const QByteArray &line) {
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

[[noreturn]] void usage(const char *why) {
  std::fprintf(stderr,
               "dragsource: %s\n"
               "usage: dragsource (--text TEXT | --text-file PATH | --uri URL"
               " | --moz-url URL [--title TITLE] | --file PATH... | --image)\n"
               "                  [--x X] [--y Y] [--actions copy,move,link]\n",
               why);
  std::exit(2);
}

const char *actionName(Qt::DropAction action) {
  switch (action) {
  case Qt::CopyAction: return "copy";
  case Qt::MoveAction: return "move";
  case Qt::LinkAction: return "link";
  case Qt::IgnoreAction: return "ignore";
  default: return "other";
  }
}

struct Options {
  QString mode;  // "text", "text-file", "uri", "moz-url", "file", "image"
  QString value; // the text, URL or path, depending on the mode
  std::optional<QString> title;
  QStringList files;
  int x = 600;
  int y = 400;
  Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
};

Options parse(const QStringList &args) {
  Options o;
  auto setMode = [&o](const QString &mode) {
    if (!o.mode.isEmpty() && o.mode != mode)
      usage("only one mode at a time");
    o.mode = mode;
  };
  for (int i = 1; i < args.size(); ++i) {
    const QString &a = args[i];
    auto next = [&]() -> QString {
      if (i + 1 >= args.size())
        usage(qPrintable(a + " needs a value"));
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
    } else if (a == "--title") {
      o.title = next();
    } else if (a == "--x" || a == "--y") {
      bool ok = false;
      const int v = next().toInt(&ok);
      if (!ok)
        usage("--x and --y take integers");
      (a == "--x" ? o.x : o.y) = v;
    } else if (a == "--actions") {
      o.actions = {};
      for (const QString &name : next().split(',', Qt::SkipEmptyParts)) {
        if (name == "copy") o.actions |= Qt::CopyAction;
        else if (name == "move") o.actions |= Qt::MoveAction;
        else if (name == "link") o.actions |= Qt::LinkAction;
        else usage("--actions takes copy, move and link");
      }
      if (!o.actions)
        usage("--actions needs at least one action");
    } else {
      usage(qPrintable("unknown argument " + a));
    }
  }
  if (o.mode.isEmpty())
    usage("no mode given");
  if (o.title && o.mode != "moz-url")
    usage("--title goes with --moz-url");
  return o;
}

// Built once per drag: QDrag takes ownership of the QMimeData.
QMimeData *makeMimeData(const Options &o) {
  auto *mime = new QMimeData;
  if (o.mode == "text") {
    mime->setText(o.value);
  } else if (o.mode == "text-file") {
    QFile f(o.value);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "dragsource: cannot read %s\n", qPrintable(o.value));
      std::exit(2);
    }
    mime->setData("text/plain", f.readAll());
  } else if (o.mode == "uri") {
    mime->setData("text/uri-list", o.value.toUtf8() + "\r\n");
  } else if (o.mode == "moz-url") {
    // UTF-16 in host order (little endian here), no BOM, as Firefox does.
    const QString payload = o.value + '\n' + o.title.value_or(o.value);
    mime->setData("text/x-moz-url",
                  QByteArray(reinterpret_cast<const char *>(payload.utf16()),
                             payload.size() * 2));
  } else if (o.mode == "file") {
    QList<QUrl> urls;
    for (const QString &path : o.files)
      urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
  } else if (o.mode == "image") {
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    mime->setImageData(image);
  }
  return mime;
}

class Source : public QWidget {
public:
  explicit Source(Options options) : options_(std::move(options)) {
    setWindowTitle("dragsource");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(120, 60);
    move(options_.x, options_.y);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(40, 90, 200));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, "drag " + options_.mode);
    if (!announced_) {
      announced_ = true;
      say("ready");
    }
  }

  void mousePressEvent(QMouseEvent *e) override {
    if (e->button() == Qt::LeftButton) {
      pressPos_ = e->position().toPoint();
      pressed_ = true;
    }
  }

  void mouseReleaseEvent(QMouseEvent *e) override {
    if (e->button() == Qt::LeftButton)
      pressed_ = false;
  }

  void mouseMoveEvent(QMouseEvent *e) override {
    if (!pressed_ || !(e->buttons() & Qt::LeftButton))
      return;
    if ((e->position().toPoint() - pressPos_).manhattanLength() <
        QApplication::startDragDistance())
      return;
    pressed_ = false;
    auto *drag = new QDrag(this);
    drag->setMimeData(makeMimeData(options_));
    const Qt::DropAction preferred =
        options_.actions & Qt::CopyAction ? Qt::CopyAction
        : options_.actions & Qt::MoveAction ? Qt::MoveAction
                                            : Qt::LinkAction;
    const Qt::DropAction result = drag->exec(options_.actions, preferred);
    say(QByteArray("dropped ") + actionName(result));
  }

private:
  Options options_;
  QPoint pressPos_;
  bool pressed_ = false;
  bool announced_ = false;
};

// Reports the target's XdndFinished, which Qt handles without telling the
// application.
class FinishedWatcher : public QAbstractNativeEventFilter {
public:
  explicit FinishedWatcher(xcb_connection_t *connection) {
    const char name[] = "XdndFinished";
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, std::strlen(name), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (reply)
      finished_ = reply->atom;
  }

  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
    if (finished_ == XCB_ATOM_NONE || type != "xcb_generic_event_t")
      return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
      return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    if (client->type == finished_)
      say(client->data.data32[1] & 1 ? "finished accepted" : "finished refused");
    return false; // Qt still handles it
  }

private:
  xcb_atom_t finished_ = XCB_ATOM_NONE;
};

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) {
    std::fprintf(stderr, "dragsource: needs the xcb platform (QT_QPA_PLATFORM=xcb)\n");
    return 2;
  }
  FinishedWatcher watcher(x11->connection());
  app.installNativeEventFilter(&watcher);
  Source source(parse(QApplication::arguments()));
  source.show();
  return app.exec();
}
