#include "platform/gui/qt/control_widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "platform/forms/dataobject.h"
#include "platform/forms/list_rows.h"
#include "platform/forms/runtime.h"
#include "platform/gui/qt/form_widget.h"
#include "platform/gui/qt/qt_convert.h"

namespace platform {

namespace {

// Where the left button last went down, on the screen: a drag started from a
// later mouse move keeps the window where it was grabbed.
QPoint g_lastLeftPress;

// Mouse events common to the control widgets.
template <class Base>
class Mirror : public Base {
public:
    explicit Mirror(Control& c, QWidget* parent) : Base(parent), control_(c) {
        Base::setMouseTracking(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        pressedInside_ = true;
        if (e->button() == Qt::LeftButton) g_lastLeftPress = e->globalPosition().toPoint();
        if (!(e->button() == Qt::RightButton && control_.kind() == ControlKind::ListBox))
            Base::mousePressEvent(e);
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
    bool acceptsDrops() const {
        if (control_.kind() == ControlKind::ListBox)
            return static_cast<ListBox&>(control_).acceptsDrops();
        if (control_.kind() == ControlKind::PictureBox)
            return static_cast<PictureBox&>(control_).acceptsDrops();
        return false;
    }
    Control& control_;
    bool pressedInside_ = false;
};

class ListWidget : public Mirror<QListWidget> {
public:
    ListWidget(ListBox& c, QWidget* parent) : Mirror(c, parent) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        setLineWidth(1);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The selected row, not the row with the keyboard focus, is the list's choice.
        QObject::connect(this, &QListWidget::itemSelectionChanged, [this, &c] {
            const QModelIndexList chosen = selectedIndexes();
            c.nativeSelect(chosen.isEmpty() ? -1 : chosen.front().row());
        });
    }

    // The rows the widget shows, as the list held them, to mend only what changed.
    std::vector<std::string> shown;

protected:
    // The selected row leaves as text, exactly as the list holds it, with its link beside it.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        auto* m = new QMimeData;
        if (items.isEmpty()) return m;
        const auto formats = static_cast<ListBox&>(control_).dragFormats(row(items.front()));
        for (const auto& [type, bytes] : formats) {
            // Qt's X11 drag serves Mozilla's URL type from the URI list by itself (the
            // same bytes); offered here as well, it would be listed twice.
            if (type == "text/x-moz-url") continue;
            m->setData(qs(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
        return m;
    }
    Qt::DropActions supportedDropActions() const override {
        return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    }
    void startDrag(Qt::DropActions) override {
        if (!static_cast<ListBox&>(control_).dragOut()) return;
        QListWidgetItem* item = currentItem();
        if (item == nullptr) return;
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData({item}));
        drag->exec(Qt::CopyAction);
    }
};

class LabelWidget : public Mirror<QLabel> {
public:
    LabelWidget(Control& c, QWidget* parent) : Mirror(c, parent) {
        setAutoFillBackground(true);
        setAcceptDrops(false);
    }
};

class PictureWidget : public Mirror<QLabel> {
public:
    PictureWidget(PictureBox& c, QWidget* parent) : Mirror(c, parent), box_(c) {
        setAutoFillBackground(true);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) dragFrom_ = e->position().toPoint();
        Mirror::mousePressEvent(e);
    }
    // A picture that may be dragged out leaves as an image once the pointer has
    // moved far enough with the left button held.
    void mouseMoveEvent(QMouseEvent* e) override {
        Mirror::mouseMoveEvent(e);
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

// An editable combo box whose choice is only ever an item picked from its list (with
// the mouse, the arrow keys or the wheel). Typed text is never completed to an item,
// and Return in the edit field picks nothing.
class ComboWidget : public QComboBox {
public:
    ComboWidget(ComboBox& c, QWidget* parent) : QComboBox(parent) {
        setStyle(narrowComboArrowStyle());
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        lineEdit()->installEventFilter(this);
        QObject::connect(this, &QComboBox::activated, [this, &c](int i) {
            c.nativePick(i);
            showTextFromItsStart();
        });
        QObject::connect(lineEdit(), &QLineEdit::textEdited,
                         [&c](const QString& t) { c.nativeType(ss(t)); });
    }

    // The edit field shows its text from the beginning, not scrolled to its end.
    void showTextFromItsStart() {
        if (!lineEdit()->hasFocus()) lineEdit()->setCursorPosition(0);
    }

    // Narrows the font until the text fits the edit field beside the arrow, as it
    // does in the narrower dialog face of the design.
    void fitText() {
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

protected:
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
    static constexpr int kEditMargin = 2;  // the edit field's own margin on each side
};

}  // namespace

QPoint lastLeftPress() {
    return g_lastLeftPress;
}

void applyFont(QWidget* w, const Font& f) {
    QFont font = QApplication::font();
    // The classic dialog face is not on this desktop; the default face stands in.
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    w->setFont(font);
}

// The classic dialog face is narrower than this desktop's default: a wrapped
// label whose text does not fit its box gets a slightly smaller size instead
// of losing its last lines.
void fitWrappedLabel(QWidget* w, Control& c) {
    if (c.kind() != ControlKind::Label || !static_cast<Label&>(c).wordWrap()) return;
    auto* q = static_cast<QLabel*>(w);
    QFont font = q->font();
    font.setPointSizeF(c.state().font.size);
    q->setFont(font);
    auto textHeight = [&](const QFont& f) {
        return QFontMetrics(f)
            .boundingRect(QRect(0, 0, q->width(), 100000), Qt::TextWordWrap, q->text())
            .height();
    };
    while (font.pointSizeF() > 6.0 && textHeight(font) > q->height()) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        q->setFont(font);
    }
}

void applyColours(QWidget* w, Control& c) {
    const auto& s = c.state();
    QPalette p = w->palette();
    p.setColor(QPalette::Window, toQColor(s.backColor));
    p.setColor(QPalette::Base, toQColor(s.backColor));
    p.setColor(QPalette::WindowText, toQColor(s.foreColor));
    p.setColor(QPalette::Text, toQColor(s.foreColor));
    w->setPalette(p);
    if (c.kind() == ControlKind::Label)
        static_cast<QLabel*>(w)->setFrameShape(
            static_cast<Label&>(c).borderSingle() ? QFrame::Box : QFrame::NoFrame);
}

void applyGeometry(QWidget* w, Control& c) {
    const auto& s = c.state();
    const int f = formWidget(c.owner())->frame();
    w->setGeometry(f + toPixels(s.left), f + toPixels(s.top), toPixels(s.width),
                   toPixels(s.height));
}

void applyText(QWidget* w, Control& c) {
    switch (c.kind()) {
        case ControlKind::Label: {
            auto& l = static_cast<Label&>(c);
            auto* q = static_cast<QLabel*>(w);
            q->setText(qs(l.peekCaption()));
            q->setWordWrap(l.wordWrap());
            Qt::Alignment a = l.alignment() == Alignment::Right    ? Qt::AlignRight
                              : l.alignment() == Alignment::Centre ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;
            q->setAlignment(a | Qt::AlignTop);
            break;
        }
        case ControlKind::Button:
            static_cast<QPushButton*>(w)->setText(qs(static_cast<CommandButton&>(c).peekCaption()));
            break;
        default: break;
    }
}

void applyItems(QWidget* w, Control& c) {
    if (c.kind() == ControlKind::ListBox) {
        auto& l = static_cast<ListBox&>(c);
        auto* q = static_cast<ListWidget*>(w);
        const QSignalBlocker block(q);
        const auto& rows = l.rows();
        const std::size_t same = rowsKept(q->shown, rows);
        while (static_cast<std::size_t>(q->count()) > same) delete q->takeItem(q->count() - 1);
        q->shown.resize(same);
        for (std::size_t i = same; i < rows.size(); ++i) {
            q->addItem(qs(shownRow(rows[i])));
            q->shown.push_back(rows[i]);
        }
        q->setCurrentRow(l.peekListIndex(), QItemSelectionModel::ClearAndSelect);
        if (l.peekListIndex() < 0) q->clearSelection();
    } else if (c.kind() == ControlKind::ComboBox) {
        auto& cb = static_cast<ComboBox&>(c);
        auto* q = static_cast<QComboBox*>(w);
        const QSignalBlocker block(q);
        q->clear();
        for (const auto& item : cb.items()) q->addItem(qs(item));
        q->setCurrentIndex(cb.peekListIndex());
        q->setEditText(qs(cb.peekText()));
        static_cast<ComboWidget*>(q)->showTextFromItsStart();
    }
}

void applySelection(QWidget* w, Control& c) {
    if (c.kind() == ControlKind::ListBox) {
        auto* q = static_cast<QListWidget*>(w);
        const QSignalBlocker block(q);
        const int i = static_cast<ListBox&>(c).peekListIndex();
        q->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        if (i < 0) q->clearSelection();
    } else if (c.kind() == ControlKind::ComboBox) {
        auto& cb = static_cast<ComboBox&>(c);
        auto* q = static_cast<QComboBox*>(w);
        const QSignalBlocker block(q);
        q->setCurrentIndex(cb.peekListIndex());
        q->setEditText(qs(cb.peekText()));
        static_cast<ComboWidget*>(q)->showTextFromItsStart();
    }
}

void applyPicture(QWidget* w, Control& c) {
    auto& p = static_cast<PictureBox&>(c);
    auto* q = static_cast<QLabel*>(w);
    q->setPixmap(pixmapOf(p.picture()));
    q->setFrameShape(p.borderSingle() ? QFrame::Panel : QFrame::NoFrame);
    q->setFrameShadow(QFrame::Sunken);
}

QWidget* makeControlWidget(Control& c, QWidget* parent) {
    switch (c.kind()) {
        case ControlKind::ListBox: return new ListWidget(static_cast<ListBox&>(c), parent);
        case ControlKind::Label: return new LabelWidget(c, parent);
        case ControlKind::PictureBox: return new PictureWidget(static_cast<PictureBox&>(c), parent);
        case ControlKind::ComboBox: return new ComboWidget(static_cast<ComboBox&>(c), parent);
        case ControlKind::Button: {
            auto* b = new QPushButton(parent);
            QObject::connect(b, &QPushButton::clicked, [&c] { c.Click(); });
            return b;
        }
        case ControlKind::Timer: return nullptr;
    }
    return nullptr;
}

void applyAll(QWidget* w, Control& c) {
    applyGeometry(w, c);
    applyColours(w, c);
    applyFont(w, c.state().font);
    applyText(w, c);
    fitWrappedLabel(w, c);
    applyItems(w, c);
    if (c.kind() == ControlKind::PictureBox) {
        applyPicture(w, c);
        w->setAcceptDrops(static_cast<PictureBox&>(c).acceptsDrops());
    }
    if (c.kind() == ControlKind::ListBox)
        w->setAcceptDrops(static_cast<ListBox&>(c).acceptsDrops());
    w->setToolTip(qs(c.state().toolTip));
    w->setAccessibleName(qs(c.state().accessibleName));
    w->setEnabled(c.state().enabled);
    w->setVisible(c.state().visible);
    if (c.kind() == ControlKind::ComboBox) static_cast<ComboWidget*>(w)->fitText();
}

}  // namespace platform
