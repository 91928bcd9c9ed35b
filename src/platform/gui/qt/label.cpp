// The label: its text in the label's colours, aligned and wrapped as the label
// says, with an optional single-line border.
#include <QLabel>

#include "platform/gui/qt/controls.h"

namespace platform {

namespace {

class LabelPeer : public PeerWidget<QLabel> {
public:
    LabelPeer(Label& label, QWidget* parent) : PeerWidget(label, parent), label_(label) {
        setAutoFillBackground(true);
        setAcceptDrops(false);
    }

protected:
    void applyColours() override {
        ControlPeer::applyColours();
        // The border lives in the label's colours' change.
        setFrameShape(label_.borderSingle() ? QFrame::Box : QFrame::NoFrame);
    }

    void applyOwn(Change what) override {
        if (what != Change::Text) return;
        setText(qs(label_.peekCaption()));
        setWordWrap(label_.wordWrap());
        const Qt::Alignment a = label_.alignment() == Alignment::Right    ? Qt::AlignRight
                                : label_.alignment() == Alignment::Centre ? Qt::AlignHCenter
                                                                          : Qt::AlignLeft;
        setAlignment(a | Qt::AlignTop);
    }

    // The classic dialog face is narrower than this desktop's default: a wrapped
    // label whose text does not fit its box gets a slightly smaller size instead
    // of losing its last lines.
    void fitAfterAll() override {
        if (!label_.wordWrap()) return;
        QFont f = font();
        f.setPointSizeF(label_.state().font.size);
        setFont(f);
        auto textHeight = [&](const QFont& candidate) {
            return QFontMetrics(candidate)
                .boundingRect(QRect(0, 0, width(), 100000), Qt::TextWordWrap, text())
                .height();
        };
        while (f.pointSizeF() > 6.0 && textHeight(f) > height()) {
            f.setPointSizeF(f.pointSizeF() - 0.25);
            setFont(f);
        }
    }

private:
    Label& label_;
};

}  // namespace

ControlPeer* makeLabelPeer(Label& label, QWidget* parent) {
    return new LabelPeer(label, parent);
}

}  // namespace platform
