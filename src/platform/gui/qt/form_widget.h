// The native top-level window of a form, mirroring the runtime's state:
// position and size, visibility, keep-on-top, caption, icon, background
// colour, and its controls' peers (controls.h). It reports what the user or
// the desktop does to the window itself: a resize by its border, a move, the
// close command.
#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QWidget>

#include "platform/forms/forms.h"
#include "platform/forms/runtime.h"
#include "platform/gui/qt/layer_shell.h"
#include "platform/gui/qt/qt_convert.h"

namespace platform {

// The top-level window of a form. For a sizable frame without a title bar it
// draws its own 4-pixel border and lets the user resize the window by it.
class FormWidget : public QWidget {
public:
    FormWidget(Form& f) : QWidget(nullptr, flagsFor(f)), form_(f) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Tool tips show whenever the pointer rests on a control, active window or not.
        setAttribute(Qt::WA_AlwaysShowToolTips, true);
        setAutoFillBackground(true);
        setMouseTracking(true);
    }

    static Qt::WindowFlags flagsFor(const Form& f) {
        Qt::WindowFlags fl;
        switch (f.borderStyle()) {
            case BorderStyle::FixedDialog:
                fl = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint;
                break;
            default: fl = Qt::Tool | Qt::FramelessWindowHint; break;
        }
        return fl;
    }

    int frame() const { return toPixels(form_.frameEach()); }
    Form& form() { return form_; }

    // Makes a peer for each of the form's controls and mirrors the form's whole state.
    void build();
    // Mirrors one kind of change of the form's state.
    void apply(Change what);
    void refresh();
    // The window is going: hidden at once, its controls without peers, deleted later.
    void detach();

protected:
    void paintEvent(QPaintEvent*) override {
        if (frame() <= 0) return;
        QPainter p(this);
        const QRect r = rect();
        const QPalette pal = QApplication::palette();
        p.fillRect(r, pal.color(QPalette::Window));
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.fillRect(r.adjusted(frame(), frame(), -frame(), -frame()), toQColor(form_.BackColor()));
    }

    Qt::Edges edgesAt(QPoint p) const {
        Qt::Edges e;
        const int f = frame();
        if (f <= 0) return e;
        if (p.x() < f) e |= Qt::LeftEdge;
        if (p.x() >= width() - f) e |= Qt::RightEdge;
        if (p.y() < f) e |= Qt::TopEdge;
        if (p.y() >= height() - f) e |= Qt::BottomEdge;
        return e;
    }

    void mousePressEvent(QMouseEvent* e) override {
        resizing_ = e->button() == Qt::LeftButton ? edgesAt(e->position().toPoint()) : Qt::Edges();
        if (resizing_) {
            startCursor_ = e->globalPosition().toPoint();
            startGeometry_ =
                QRect(toPixels(form_.peekLeft()), toPixels(form_.peekTop()), width(), height());
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton)) resizing_ = {};
        if (!resizing_) {
            const Qt::Edges edges = edgesAt(e->position().toPoint());
            if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) ||
                (edges & Qt::RightEdge && edges & Qt::BottomEdge))
                setCursor(Qt::SizeFDiagCursor);
            else if ((edges & Qt::RightEdge && edges & Qt::TopEdge) ||
                     (edges & Qt::LeftEdge && edges & Qt::BottomEdge))
                setCursor(Qt::SizeBDiagCursor);
            else if (edges & (Qt::LeftEdge | Qt::RightEdge))
                setCursor(Qt::SizeHorCursor);
            else if (edges & (Qt::TopEdge | Qt::BottomEdge))
                setCursor(Qt::SizeVerCursor);
            else
                unsetCursor();
            return;
        }
        const QPoint d = e->globalPosition().toPoint() - startCursor_;
        QRect g = startGeometry_;
        const int least = 2 * frame() + 1;
        if (resizing_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + d.x(), g.right() - least));
        if (resizing_ & Qt::RightEdge) g.setRight(std::max(g.right() + d.x(), g.left() + least));
        if (resizing_ & Qt::TopEdge) g.setTop(std::min(g.top() + d.y(), g.bottom() - least));
        if (resizing_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + d.y(), g.top() + least));
        setGeometry(g);
        Runtime::current().dispatch([&] {
            form_.nativeGeometry(toTwips(g.x()), toTwips(g.y()), toTwips(g.width()),
                                 toTwips(g.height()));
        });
    }

    void mouseReleaseEvent(QMouseEvent*) override { resizing_ = {}; }

    // The window manager moved the window (the user's Alt+drag, a keyboard move, a
    // panel that pushes it aside): the form holds where it really is. A Wayland
    // window is never told where it is, unless it places itself as a layer surface.
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        if (isVisible() &&
            (!QGuiApplication::platformName().startsWith("wayland") || layer_shell::active()))
            form_.nativeMoved(toTwips(pos().x()), toTwips(pos().y()));
    }

    void closeEvent(QCloseEvent* e) override {
        // The desktop's close command unloads the form through its handlers.
        e->ignore();
        form_.nativeClose();
    }

private:
    void applyBackColour();
    void place();
    void centre();
    // Shown and raised: centred the first time when the form asks for it, and its place
    // and states settled again once the window manager has taken the window over.
    void appear();
    void reserveBand();

    Form& form_;
    Qt::Edges resizing_;
    QPoint startCursor_;
    QRect startGeometry_;
};

inline FormWidget* formWidget(Form& f) {
    return static_cast<FormWidget*>(f.peer);
}

}  // namespace platform
