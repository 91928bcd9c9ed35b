#include "platform/gui/qt/qt_backend.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/forms/runtime.h"
#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/dialogs.h"
#include "platform/gui/qt/folder_watch.h"
#include "platform/gui/qt/form_widget.h"
#include "platform/gui/qt/layer_shell.h"
#include "platform/gui/qt/move_loop.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/screens.h"
#include "platform/gui/qt/x11_clipboard.h"
#include "platform/gui/qt/x11_window_state.h"
#include "platform/launch/shell_failures.h"

namespace platform {

namespace {

// Tells once when a window of the program has been painted for the first time.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(std::function<void()> painted) : painted_(std::move(painted)) {
        if (qApp != nullptr) qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && dynamic_cast<FormWidget*>(o) != nullptr) {
            qApp->removeEventFilter(this);
            // Right after this frame has gone to the screen.
            QTimer::singleShot(0, this, painted_);
        }
        return false;
    }

private:
    std::function<void()> painted_;
};

}  // namespace

QtBackend::QtBackend()
    : firstFrameWatch_(std::make_unique<FirstFrameWatch>([this] { tray_.firstFramePainted(); })),
      screenWatch_(watchScreens([] {
          if (Runtime::exists()) Runtime::current().screensChanged();
      })) {}

QtBackend::~QtBackend() {
    delete openerPoll_;
}

void QtBackend::createWindow(Form& f) {
    auto* w = new FormWidget(f);
    f.peer = w;
    w->build();
}

void QtBackend::destroyWindow(Form& f) {
    for (Control* c : f.controls()) {
        if (c->kind() == ControlKind::Timer) {
            auto it = timers_.find(c);
            if (it != timers_.end()) {
                it->second->stop();
                it->second->deleteLater();
                timers_.erase(it);
            }
        }
    }
    if (FormWidget* w = formWidget(f)) w->detach();
    f.peer = nullptr;
    tray_.watchHost();
}

void QtBackend::windowChanged(Form& f, Change what) {
    FormWidget* w = formWidget(f);
    if (w == nullptr) return;
    w->apply(what);
    if (what == Change::Visible) tray_.watchHost();
}

void QtBackend::controlChanged(Control& c, Change what) {
    if (what == Change::Timer) {
        auto& t = static_cast<Timer&>(c);
        if (!(t.isEnabled() && t.Interval() > 0 && t.owner().loaded())) {
            // A stopped timer's native twin goes, so nothing is left pointing at it.
            auto it = timers_.find(&c);
            if (it != timers_.end()) {
                it->second->stop();
                it->second->deleteLater();
                timers_.erase(it);
            }
            return;
        }
        QTimer*& q = timers_[&c];
        if (q == nullptr) {
            q = new QTimer;
            QObject::connect(q, &QTimer::timeout, [&t] { t.Tick(); });
        }
        q->start(t.Interval());
        return;
    }
    if (ControlPeer* peer = peerOf(c)) peer->apply(what);
}

void QtBackend::refresh(Form& f) {
    if (FormWidget* w = formWidget(f)) w->refresh();
}

void QtBackend::messageBox(const std::string& text, const std::string& caption) {
    showMessageBox(text, caption);
}

std::optional<std::string> QtBackend::inputBox(const std::string& prompt, const std::string& title,
                                               const std::string& initial) {
    return askForText(prompt, title, initial);
}

std::optional<std::size_t> QtBackend::popupMenu(Form& f, const Menu& menu, const Control* anchor) {
    return choosePopupItem(formWidget(f), menu, anchor);
}

std::optional<std::pair<Single, Single>> QtBackend::moveLoop(Form& f) {
    FormWidget* w = formWidget(f);
    if (w == nullptr || !w->isVisible()) return std::nullopt;
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return std::nullopt;
    if (QGuiApplication::platformName().startsWith("wayland") && !layer_shell::active()) {
        // A Wayland window cannot place itself: the compositor moves it, and the
        // program does not learn where it was dropped.
        if (QWindow* h = w->windowHandle()) h->startSystemMove();
        return std::nullopt;
    }
    const QPoint topLeft(toPixels(f.peekLeft()), toPixels(f.peekTop()));
    const QPoint dropped = followPointer(w, lastLeftPress() - topLeft);
    return std::make_pair(toTwips(dropped.x()), toTwips(dropped.y()));
}

ClipboardText QtBackend::clipboardText() {
    // Another program's clipboard is read with a deadline of our own; ours, and any
    // clipboard off X11, through Qt.
    if (!QGuiApplication::clipboard()->ownsClipboard())
        if (const auto read = readX11Clipboard(std::chrono::seconds(1))) return *read;
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (m == nullptr || !m->hasText()) return {};
    return {ClipboardStatus::Text, ss(m->text())};
}

void QtBackend::clipboardClear() {
    QGuiApplication::clipboard()->clear();
}

void QtBackend::clipboardSetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(qs(text));
}

std::int32_t QtBackend::shellExecute(const std::string& verb, const std::string& file,
                                     const std::string&, const std::string&, std::int32_t) {
    // Only "open" has a meaning on this desktop; other verbs have no application.
    if (verb != "open") return shell::NoAssociation;
    const DesktopOpener::Started started = opener_.open(file);
    if (started.code != shell::Accepted) return started.code;
    // The opener is not waited for: its end is watched by the event loop.
    if (started.endDescriptor >= 0) {
        auto* ended = new QSocketNotifier(started.endDescriptor, QSocketNotifier::Read);
        QObject::connect(ended, &QSocketNotifier::activated, ended, [this, ended] {
            ended->setEnabled(false);
            ended->deleteLater();
            collectOpeners();
        });
    } else if (openerPoll_ == nullptr) {
        openerPoll_ = new QTimer;
        QObject::connect(openerPoll_, &QTimer::timeout, [this] { collectOpeners(); });
        openerPoll_->start(1000);
    }
    return started.code;
}

void QtBackend::collectOpeners() {
    for (const std::int32_t code : opener_.collectEnded())
        Runtime::current().reportOpenFailure(shell::failureText(code));
    if (openerPoll_ != nullptr && opener_.running() == 0) {
        openerPoll_->deleteLater();
        openerPoll_ = nullptr;
    }
}

ScreenMetrics QtBackend::screen() {
    ScreenMetrics m;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        m.widthPixels = s->geometry().width();
        m.heightPixels = s->geometry().height();
    }
    m.twipsPerPixelX = m.twipsPerPixelY = twipsPerPixel();
    return m;
}

std::vector<Monitor> QtBackend::monitors(const Form& form) {
    std::vector<Monitor> all = monitorsInTwips();
    return all.empty() ? Backend::monitors(form) : all;
}

bool QtBackend::watchFolder(const file_system::Path& folder, std::function<void()> changed) {
    folderWatch_.reset();
    auto watch =
        std::make_unique<QtFolderWatch>(folder.native(), FolderQuietMs, std::move(changed));
    if (!watch->watching()) return false;
    folderWatch_ = std::move(watch);
    return true;
}

void QtBackend::end() {
    tray_.hideAll();
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    QCoreApplication::exit(0);
}

bool QtBackend::showTrayIcon(TrayIconKey key, const Picture* picture, const std::string& tip,
                             TrayPressHandler onPress) {
    return tray_.show(key, picture, tip, std::move(onPress));
}

bool QtBackend::removeTrayIcon(TrayIconKey key) {
    return tray_.remove(key);
}

const QSystemTrayIcon* QtBackend::trayIcon() const {
    return tray_.first();
}

}  // namespace platform
