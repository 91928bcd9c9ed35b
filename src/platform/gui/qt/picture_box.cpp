// The picture box: its picture centred in the box's colours, an optional
// sunken border, drops onto it, and dragging the picture out as an image.
#include <QDrag>
#include <QLabel>
#include <QMimeData>

#include "platform/gui/qt/controls.h"

namespace platform {

namespace {

class PictureBoxPeer : public PeerWidget<QLabel> {
public:
    PictureBoxPeer(PictureBox& box, QWidget* parent) : PeerWidget(box, parent), box_(box) {
        setAutoFillBackground(true);
        setAlignment(Qt::AlignCenter);
        setAcceptDrops(box.acceptsDrops());
    }

protected:
    void applyOwn(Change what) override {
        if (what != Change::Picture) return;
        setPixmap(pixmapOf(box_.picture()));
        setFrameShape(box_.borderSingle() ? QFrame::Panel : QFrame::NoFrame);
        setFrameShadow(QFrame::Sunken);
    }

    bool acceptsDrops() const override { return box_.acceptsDrops(); }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) dragFrom_ = e->position().toPoint();
        PeerWidget::mousePressEvent(e);
    }
    // A picture that may be dragged out leaves as an image once the pointer has
    // moved far enough with the left button held.
    void mouseMoveEvent(QMouseEvent* e) override {
        PeerWidget::mouseMoveEvent(e);
        if (!box_.dragOut() || box_.picture() == nullptr || !(e->buttons() & Qt::LeftButton) ||
            (e->position().toPoint() - dragFrom_).manhattanLength() <
                QApplication::startDragDistance())
            return;
        const QPixmap picture = pixmapOf(box_.picture());
        auto* drag = new QDrag(this);
        auto* m = new QMimeData;
        m->setImageData(picture.toImage());
        drag->setMimeData(m);
        drag->setPixmap(picture);
        drag->setHotSpot(
            dragFrom_ - QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2));
        drag->exec(Qt::CopyAction);
    }

private:
    PictureBox& box_;
    QPoint dragFrom_;
};

}  // namespace

ControlPeer* makePictureBoxPeer(PictureBox& box, QWidget* parent) {
    return new PictureBoxPeer(box, parent);
}

}  // namespace platform
