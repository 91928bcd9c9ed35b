// Native widgets that mirror the runtime's controls: a list box, a label, a
// picture box, a combo box and a command button. Each peer applies the
// control's state to its widget and raises the control's events from the
// widget's input. Timers have no widget (the backend keeps their clocks).
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "platform/forms/forms.h"
#include "platform/gui/qt/qt_convert.h"

namespace platform {

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;

    Control& control() const { return control_; }
    virtual QWidget* widget() = 0;

    // Mirrors one kind of change of the control's state.
    void apply(Change what);
    // The whole state, right after the widget is made.
    void applyAll();

protected:
    explicit ControlPeer(Control& control) : control_(control) {}

    virtual void applyGeometry();
    virtual void applyColours();
    virtual void applyFont();
    // Changes a peer mirrors in its own way (text, rows, selection, picture, ...).
    virtual void applyOwn(Change what);
    // What a peer fits to the rest of its state once all of it is applied.
    virtual void fitAfterAll() {}

    Control& control_;
};

// The peer of a control, its widget made as a child of parent (owned by it);
// null for a timer.
ControlPeer* makePeer(Control& control, QWidget* parent);
inline ControlPeer* peerOf(const Control& c) {
    return static_cast<ControlPeer*>(c.peer);
}
inline QWidget* controlWidget(const Control& c) {
    ControlPeer* p = peerOf(c);
    return p ? p->widget() : nullptr;
}

// Kinds of peers, each in its own file.
ControlPeer* makeListBoxPeer(ListBox& list, QWidget* parent);
ControlPeer* makeLabelPeer(Label& label, QWidget* parent);
ControlPeer* makePictureBoxPeer(PictureBox& box, QWidget* parent);
ControlPeer* makeComboBoxPeer(ComboBox& combo, QWidget* parent);
ControlPeer* makeButtonPeer(CommandButton& button, QWidget* parent);

// Where the left button last went down on a control, on the screen: a window
// move started from a later mouse move keeps the window where it was grabbed.
QPoint lastLeftPress();
void pressedLeftAt(QPoint onScreen);

// A peer whose widget is a Base: the input common to the controls (mouse,
// keys, drops of other programs' data) raised as the control's events.
template <class Base>
class PeerWidget : public Base, public ControlPeer {
public:
    PeerWidget(Control& c, QWidget* parent) : Base(parent), ControlPeer(c) {
        Base::setMouseTracking(true);
    }
    QWidget* widget() override { return this; }

protected:
    // Whether the widget's own handling of a press runs (a list's right press opens
    // the command menu only, and leaves the selection as it is).
    virtual bool ownPress(QMouseEvent*) { return true; }
    virtual bool acceptsDrops() const { return false; }

    void mousePressEvent(QMouseEvent* e) override {
        pressedInside_ = true;
        if (e->button() == Qt::LeftButton) pressedLeftAt(e->globalPosition().toPoint());
        if (ownPress(e)) Base::mousePressEvent(e);
        // The event carries every button that is down, the one just pressed among them.
        control_.MouseDown(buttonsOf(e->buttons()), shiftOf(e->modifiers()),
                           toTwips(e->position().x()), toTwips(e->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Base::mouseMoveEvent(e);
        control_.MouseMove(buttonsOf(e->buttons()), shiftOf(e->modifiers()),
                           toTwips(e->position().x()), toTwips(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        const bool click = pressedInside_ && e->button() == Qt::LeftButton &&
                           Base::rect().contains(e->position().toPoint());
        pressedInside_ = false;
        if (click) control_.Click();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Base::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton) control_.DblClick();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const std::int16_t code = keyCodeOf(e->key());
        if (code != 0 && control_.KeyDown(code, shiftOf(e->modifiers())) == 0) {
            e->accept();
            return;
        }
        Base::keyPressEvent(e);
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        // What the control's own drag-out carries (a row moved within the list, the
        // picture let go over itself) is no drop of new data.
        if (e->source() == this) {
            e->ignore();
            return;
        }
        if (acceptsDrops()) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (acceptsDrops()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        if (!acceptsDrops()) return;
        auto data = snapshot(e->mimeData());
        const QPointF at = e->position();
        e->acceptProposedAction();
        Control* c = &control_;
        QPointer<QWidget> alive(this);
        later([alive, c, data, at] {
            if (alive) c->OLEDragDrop(*data, button::Left, 0, toTwips(at.x()), toTwips(at.y()));
        });
    }

private:
    bool pressedInside_ = false;
};

}  // namespace platform
