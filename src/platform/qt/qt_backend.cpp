#include "platform/qt/qt_backend.h"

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

#include "platform/qt/control_widgets.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/move_loop.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/x11_clipboard.h"
#include "platform/qt/x11_window_state.h"
#include "platform/runtime.h"

namespace platform {

namespace {

void placeWindow(Form& f) {
    FormWidget* w = formWidget(f);
    if (f.borderStyle() == BorderStyle::FixedDialog) {
        w->setFixedSize(toPixels(f.peekWidth()), toPixels(f.peekHeight()));
    } else {
        w->setFixedSize(std::max(1, toPixels(f.peekWidth())),
                        std::max(1, toPixels(f.peekHeight())));
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->resize(std::max(1, toPixels(f.peekWidth())), std::max(1, toPixels(f.peekHeight())));
    }
    if (f.startPosition() == StartPosition::Manual)
        w->move(toPixels(f.peekLeft()), toPixels(f.peekTop()));
}

void centre(Form& f) {
    FormWidget* w = formWidget(f);
    QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr) return;
    const QRect area = s->geometry();
    const QSize size = w->size();
    w->move(area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2);
}

// A strip docked at the top and shown keeps its band free of other windows: from the
// top of the screen down to its bottom edge, across its width. A strip on a screen
// whose top is not the top of the whole desktop (a monitor below another) cannot
// reserve only its own band, and reserves nothing.
void reserveBand(Form& f) {
    FormWidget* w = formWidget(f);
    if (w == nullptr) return;
    QRect band;
    if (f.dockedAtTop() && f.Visible()) {
        const QRect strip(toPixels(f.peekLeft()), toPixels(f.peekTop()), toPixels(f.peekWidth()),
                          toPixels(f.peekHeight()));
        const QScreen* screen = QGuiApplication::screenAt(strip.center());
        if (screen != nullptr && screen->geometry().top() == 0 && strip.top() >= 0 &&
            !strip.isEmpty()) {
            const qreal ratio = w->devicePixelRatioF();
            band = QRect(qRound(strip.left() * ratio), 0, qRound(strip.width() * ratio),
                         qRound((strip.top() + strip.height()) * ratio));
        }
    }
    x11::reserveTopBand(w, band);
}

}  // namespace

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
    : firstFrameWatch_(std::make_unique<FirstFrameWatch>([this] { tray_.firstFramePainted(); })) {}

QtBackend::~QtBackend() {
    delete openerPoll_;
}

void QtBackend::createWindow(Form& f) {
    auto* w = new FormWidget(f);
    f.peer = w;
    w->setWindowTitle(qs(f.Caption()));
    w->setAccessibleName(qs(f.accessibleName()));
    if (f.icon()) w->setWindowIcon(QIcon(pixmapOf(f.icon())));
    QPalette p = w->palette();
    p.setColor(QPalette::Window, toQColor(f.BackColor()));
    w->setPalette(p);
    placeWindow(f);
    // Windowed controls lie over labels, whatever their order.
    std::vector<QWidget*> windowed;
    for (Control* c : f.controls()) {
        QWidget* cw = makeControlWidget(*c, w);
        if (cw == nullptr) continue;
        c->peer = cw;
        applyAll(cw, *c);
        if (c->kind() != ControlKind::Label) windowed.push_back(cw);
    }
    for (QWidget* cw : windowed) cw->raise();
    if (f.focusControl() && f.focusControl()->peer) controlWidget(*f.focusControl())->setFocus();
    // Tab order follows the controls' tab indexes.
    std::vector<Control*> tabbed;
    for (Control* c : f.controls())
        if (c->peer && c->kind() != ControlKind::Label) tabbed.push_back(c);
    std::sort(tabbed.begin(), tabbed.end(),
              [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    for (std::size_t i = 1; i < tabbed.size(); ++i)
        QWidget::setTabOrder(controlWidget(*tabbed[i - 1]), controlWidget(*tabbed[i]));
    w->winId();  // the native window exists from load on
    if (!f.showInTaskbar()) x11::skipTaskbar(w);
    x11::onAllDesktops(w);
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
        c->peer = nullptr;
    }
    if (FormWidget* w = formWidget(f)) {
        w->hide();
        w->deleteLater();
    }
    f.peer = nullptr;
    tray_.watchHost();
}

void QtBackend::windowChanged(Form& f, Change what) {
    FormWidget* w = formWidget(f);
    if (w == nullptr) return;
    switch (what) {
        case Change::Geometry:
            placeWindow(f);
            for (Control* c : f.controls())
                if (c->peer) applyGeometry(controlWidget(*c), *c);
            w->update();
            if (f.dockedAtTop()) reserveBand(f);
            break;
        case Change::Visible:
            if (f.Visible()) {
                const bool first = !w->isVisible();
                if (!f.showInTaskbar()) x11::skipTaskbar(w);
                if (f.startPosition() == StartPosition::CentreScreen && first) centre(f);
                w->show();
                w->raise();
                if (f.borderStyle() == BorderStyle::FixedDialog) w->activateWindow();
                {
                    // Some window managers place a new window after the program did, and
                    // reset its states when they take it over: settle both again.
                    QPointer<FormWidget> alive(w);
                    Form* form = &f;
                    QTimer::singleShot(100, w, [alive, form] {
                        if (!alive || !alive->isVisible()) return;
                        if (form->startPosition() == StartPosition::Manual)
                            alive->move(toPixels(form->peekLeft()), toPixels(form->peekTop()));
                        if (!form->showInTaskbar()) x11::skipTaskbar(alive);
                        x11::keepAbove(alive, form->topmost());
                        x11::onAllDesktops(alive);
                    });
                }
            } else {
                w->hide();
            }
            reserveBand(f);
            tray_.watchHost();
            break;
        case Change::Topmost: x11::keepAbove(w, f.topmost()); break;
        case Change::Docking: reserveBand(f); break;
        case Change::Text: w->setWindowTitle(qs(f.Caption())); break;
        case Change::AccessibleName: w->setAccessibleName(qs(f.accessibleName())); break;
        case Change::Colours: {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, toQColor(f.BackColor()));
            w->setPalette(p);
            w->update();
            break;
        }
        default: break;
    }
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
    QWidget* w = controlWidget(c);
    if (w == nullptr) return;
    switch (what) {
        case Change::Geometry: applyGeometry(w, c); break;
        case Change::Visible: w->setVisible(c.state().visible); break;
        case Change::Enabled: w->setEnabled(c.state().enabled); break;
        case Change::Colours: applyColours(w, c); break;
        case Change::Font: applyFont(w, c.state().font); break;
        case Change::Text: applyText(w, c); break;
        case Change::Items: applyItems(w, c); break;
        case Change::Selection: applySelection(w, c); break;
        case Change::Picture: applyPicture(w, c); break;
        case Change::ToolTip: w->setToolTip(qs(c.state().toolTip)); break;
        case Change::AccessibleName: w->setAccessibleName(qs(c.state().accessibleName)); break;
        default: break;
    }
}

void QtBackend::refresh(Form& f) {
    if (FormWidget* w = formWidget(f); w && w->isVisible()) w->repaint();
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
    if (QGuiApplication::platformName().startsWith("wayland")) {
        // A Wayland client cannot place its windows: the compositor moves it, and
        // the program does not learn where it was dropped.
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
        Runtime::current().reportShellFailure(code);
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
