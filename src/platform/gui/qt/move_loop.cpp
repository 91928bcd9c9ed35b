#include "platform/gui/qt/move_loop.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

namespace {

// Follows the pointer with the window until the left button is released.
class MoveLoop : public QObject {
public:
    MoveLoop(QWidget* window, QPoint offset) : window_(window), offset_(offset) {}
    QPoint run() {
        last_ = QCursor::pos() - offset_;
        qApp->installEventFilter(this);
        window_->grabMouse();
        loop_.exec();
        window_->releaseMouse();
        qApp->removeEventFilter(this);
        return last_;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            last_ = m->globalPosition().toPoint() - offset_;
            window_->move(last_);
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
    QPoint last_;
    QEventLoop loop_;
};

}  // namespace

QPoint followPointer(QWidget* window, QPoint grabOffset) {
    MoveLoop loop(window, grabOffset);
    return loop.run();
}

}  // namespace platform
