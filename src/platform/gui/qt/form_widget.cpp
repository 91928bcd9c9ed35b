#include "platform/gui/qt/form_widget.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/layer_shell.h"
#include "platform/gui/qt/screens.h"
#include "platform/gui/qt/x11_window_state.h"

namespace platform {

void FormWidget::build() {
    setWindowTitle(qs(form_.Caption()));
    setAccessibleName(qs(form_.accessibleName()));
    if (form_.icon()) setWindowIcon(QIcon(pixmapOf(form_.icon())));
    applyBackColour();
    place();
    // Windowed controls lie over labels, whatever their order.
    std::vector<QWidget*> windowed;
    for (Control* c : form_.controls()) {
        ControlPeer* peer = makePeer(*c, this);
        if (peer == nullptr) continue;
        c->peer = peer;
        peer->applyAll();
        if (c->kind() != ControlKind::Label) windowed.push_back(peer->widget());
    }
    for (QWidget* cw : windowed) cw->raise();
    if (form_.focusControl() && form_.focusControl()->peer)
        controlWidget(*form_.focusControl())->setFocus();
    // Tab order follows the controls' tab indexes.
    std::vector<Control*> tabbed;
    for (Control* c : form_.controls())
        if (c->peer && c->kind() != ControlKind::Label) tabbed.push_back(c);
    std::sort(tabbed.begin(), tabbed.end(),
              [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    for (std::size_t i = 1; i < tabbed.size(); ++i)
        QWidget::setTabOrder(controlWidget(*tabbed[i - 1]), controlWidget(*tabbed[i]));
    winId();  // the native window exists from load on
    if (!form_.showInTaskbar()) x11::skipTaskbar(this);
    x11::onAllDesktops(this);
}

void FormWidget::detach() {
    for (Control* c : form_.controls()) c->peer = nullptr;
    hide();
    deleteLater();
    form_.peer = nullptr;
}

void FormWidget::apply(Change what) {
    switch (what) {
        case Change::Geometry:
            place();
            for (Control* c : form_.controls())
                if (ControlPeer* peer = peerOf(*c)) peer->apply(Change::Geometry);
            update();
            if (form_.dockedAtTop()) reserveBand();
            break;
        case Change::Visible:
            if (form_.Visible())
                appear();
            else
                hide();
            reserveBand();
            break;
        case Change::Topmost: x11::keepAbove(this, form_.topmost()); break;
        case Change::Docking: reserveBand(); break;
        case Change::Text: setWindowTitle(qs(form_.Caption())); break;
        case Change::AccessibleName: setAccessibleName(qs(form_.accessibleName())); break;
        case Change::Colours:
            applyBackColour();
            update();
            break;
        default: break;
    }
}

void FormWidget::refresh() {
    if (isVisible()) repaint();
}

void FormWidget::applyBackColour() {
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(form_.BackColor()));
    setPalette(p);
}

void FormWidget::place() {
    const Form& f = form_;
    if (f.borderStyle() == BorderStyle::FixedDialog) {
        setFixedSize(toPixels(f.peekWidth()), toPixels(f.peekHeight()));
    } else {
        setFixedSize(std::max(1, toPixels(f.peekWidth())), std::max(1, toPixels(f.peekHeight())));
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(std::max(1, toPixels(f.peekWidth())), std::max(1, toPixels(f.peekHeight())));
    }
    if (f.startPosition() == StartPosition::Manual)
        move(toPixels(f.peekLeft()), toPixels(f.peekTop()));
}

void FormWidget::centre() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr) return;
    const QRect area = s->geometry();
    const QSize wanted = size();
    move(area.x() + (area.width() - wanted.width()) / 2,
         area.y() + (area.height() - wanted.height()) / 2);
}

void FormWidget::appear() {
    const bool first = !isVisible();
    if (!form_.showInTaskbar()) x11::skipTaskbar(this);
    if (form_.startPosition() == StartPosition::CentreScreen && first) centre();
    QWidget::show();
    raise();
    if (form_.borderStyle() == BorderStyle::FixedDialog) activateWindow();
    // Some window managers place a new window after the program did, and reset its
    // states when they take it over: settle both again.
    QPointer<FormWidget> alive(this);
    Form* form = &form_;
    QTimer::singleShot(100, this, [alive, form] {
        if (!alive || !alive->isVisible()) return;
        if (form->startPosition() == StartPosition::Manual)
            alive->move(toPixels(form->peekLeft()), toPixels(form->peekTop()));
        if (!form->showInTaskbar()) x11::skipTaskbar(alive);
        x11::keepAbove(alive, form->topmost());
        x11::onAllDesktops(alive);
    });
}

// A strip docked at the top and shown keeps its band free of other windows: from the
// top of the desktop down to its bottom edge, across its width on its monitor. A
// monitor with another one above it cannot hold a band of its own (the band would
// cover the other one too): a strip there reserves nothing.
void FormWidget::reserveBand() {
    QRect band;
    if (form_.dockedAtTop() && form_.Visible()) {
        const QRect strip(toPixels(form_.peekLeft()), toPixels(form_.peekTop()),
                          toPixels(form_.peekWidth()), toPixels(form_.peekHeight()));
        const std::vector<Monitor> monitors = monitorsInPixels();
        if (!monitors.empty() && !strip.isEmpty()) {
            const std::size_t on = monitorIndexAt(monitors, Single(strip.x()), Single(strip.y()),
                                                  Single(strip.width()), Single(strip.height()));
            const Monitor& m = monitors[on];
            const QRect area(int(m.left), int(m.top), int(m.width), int(m.height));
            const QRect across = strip.intersected(area);
            if (topIsFree(monitors, on) && strip.top() >= area.top() && !across.isEmpty()) {
                const qreal ratio = devicePixelRatioF();
                band = QRect(qRound(across.left() * ratio), 0, qRound(across.width() * ratio),
                             qRound((strip.top() + strip.height()) * ratio));
            }
        }
    }
    if (!layer_shell::reserveTopBand(this, band)) x11::reserveTopBand(this, band);
}

}  // namespace platform
