#include "platform/gui/qt/move_loop.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMouseEvent>
#include <QWidget>

#include "platform/gui/qt/layer_shell.h"

namespace platform {

namespace {

// Follows the pointer with the window until the left button is released.
//
// A layer surface on Wayland stays where it is until then: while a button is held,
// sway gives the pointer's place relative to where the surface was at the press,
// other compositors may give it relative to where it is now; on a surface that has
// not moved both are the same.
class MoveLoop : public QObject {
public:
    MoveLoop(QWidget* window, QPoint offset)
        : window_(window), offset_(offset), follows_(!layer_shell::active()) {}
    QPoint run() {
        last_ = QCursor::pos() - offset_;
        qApp->installEventFilter(this);
        // A Wayland window keeps the pointer while its button is held.
        if (follows_) window_->grabMouse();
        loop_.exec();
        if (follows_) window_->releaseMouse();
        qApp->removeEventFilter(this);
        return last_;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            last_ = m->globalPosition().toPoint() - offset_;
            if (follows_) window_->move(last_);
            if (!(m->buttons() & Qt::LeftButton)) loop_.quit();
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton) {
                last_ = m->globalPosition().toPoint() - offset_;
                window_->move(last_);
                loop_.quit();
            }
            return false;  // widgets see the release, so no press is left pending
        }
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            return true;
        return false;
    }

private:
    QWidget* window_;
    QPoint offset_;
    bool follows_;
    QPoint last_;
    QEventLoop loop_;
};

}  // namespace

QPoint followPointer(QWidget* window, QPoint grabOffset) {
    MoveLoop loop(window, grabOffset);
    return loop.run();
}

}  // namespace platform
