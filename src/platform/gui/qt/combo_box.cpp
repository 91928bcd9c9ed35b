// The combo box: an editable field beside a drop-down list whose choice is only
// ever an item picked from the list (with the mouse, the arrow keys or the
// wheel). Typed text is never completed to an item, and Return in the edit
// field picks nothing.
#include <QComboBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "platform/gui/qt/controls.h"

namespace platform {

namespace {

// The design's combo boxes are narrow: their drop-down arrow takes less room than
// this desktop's style gives it, so that the text beside it keeps what it needs.
class NarrowComboArrowStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect r = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_ComboBox) return r;
        const int spare =
            QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget).width() -
            kArrowWidth;
        if (spare <= 0) return r;
        if (part == SC_ComboBoxArrow) r.setLeft(r.left() + spare);
        if (part == SC_ComboBoxEditField) r.setRight(r.right() + spare);
        return r;
    }

private:
    static constexpr int kArrowWidth = 13;
};

QStyle* narrowComboArrowStyle() {
    static auto* style = new NarrowComboArrowStyle;  // lives as long as the application
    return style;
}

class ComboBoxPeer : public QComboBox, public ControlPeer {
public:
    ComboBoxPeer(ComboBox& combo, QWidget* parent)
        : QComboBox(parent), ControlPeer(combo), combo_(combo) {
        setStyle(narrowComboArrowStyle());
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        lineEdit()->installEventFilter(this);
        QObject::connect(this, &QComboBox::activated, [this](int i) {
            combo_.nativePick(i);
            showTextFromItsStart();
        });
        QObject::connect(lineEdit(), &QLineEdit::textEdited,
                         [this](const QString& t) { combo_.nativeType(ss(t)); });
    }

    QWidget* widget() override { return this; }

protected:
    void applyOwn(Change what) override {
        if (what != Change::Items && what != Change::Selection) return;
        const QSignalBlocker block(this);
        if (what == Change::Items) {
            clear();
            for (const auto& item : combo_.items()) addItem(qs(item));
        }
        setCurrentIndex(combo_.peekListIndex());
        setEditText(qs(combo_.peekText()));
        showTextFromItsStart();
    }

    // Narrows the font until the text fits the edit field beside the arrow, as it
    // does in the narrower dialog face of the design.
    void fitAfterAll() override {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        const int room = field.width() - 2 * kEditMargin;
        QFont f = font();
        while (f.pointSizeF() > 6.0 && QFontMetrics(f).horizontalAdvance(currentText()) > room) {
            f.setPointSizeF(f.pointSizeF() - 0.25);
            setFont(f);
        }
        showTextFromItsStart();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == lineEdit() && e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) return true;
        }
        return QComboBox::eventFilter(watched, e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QComboBox::focusOutEvent(e);
        lineEdit()->setCursorPosition(0);
    }

private:
    // The edit field shows its text from the beginning, not scrolled to its end.
    void showTextFromItsStart() {
        if (!lineEdit()->hasFocus()) lineEdit()->setCursorPosition(0);
    }

    static constexpr int kEditMargin = 2;  // the edit field's own margin on each side
    ComboBox& combo_;
};

}  // namespace

ControlPeer* makeComboBoxPeer(ComboBox& combo, QWidget* parent) {
    return new ComboBoxPeer(combo, parent);
}

}  // namespace platform
