#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "platform/dataobject.h"
#include "platform/desktop_opener.h"
#include "platform/picture.h"
#include "platform/qt/x11_window_state.h"
#include "platform/runtime.h"

namespace platform {

namespace {

Single twipsPerPixel() {
    QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return static_cast<Single>(1440.0 / (dpi > 0 ? dpi : 96.0));
}

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ss(const QString& s) {
    return s.toUtf8().toStdString();
}

// &H00BBGGRR, or a desktop colour &H800000nn.
QColor toQColor(Colour c) {
    const auto u = static_cast<std::uint32_t>(c);
    if ((u & 0xFF000000u) == 0x80000000u) {
        const QPalette p = QApplication::palette();
        switch (u & 0xFF) {
            case 0x05: return p.color(QPalette::Base);        // window background
            case 0x08: return p.color(QPalette::WindowText);  // window text
            case 0x0D: return p.color(QPalette::Highlight);
            case 0x12: return p.color(QPalette::ButtonText);
            default: return p.color(QPalette::Window);  // button face and the rest
        }
    }
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                  static_cast<int>((u >> 16) & 0xFF));
}

std::int16_t buttonsOf(Qt::MouseButtons b) {
    std::int16_t sum = 0;
    if (b & Qt::LeftButton) sum += button::Left;
    if (b & Qt::RightButton) sum += button::Right;
    if (b & Qt::MiddleButton) sum += button::Middle;
    return sum;
}

std::int16_t shiftOf(Qt::KeyboardModifiers m) {
    std::int16_t s = 0;
    if (m & Qt::ShiftModifier) s += 1;
    if (m & Qt::ControlModifier) s += 2;
    if (m & Qt::AltModifier) s += 4;
    return s;
}

// The desktop's virtual key number of a key; 0 for keys without one.
std::int16_t keyCodeOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::int16_t>(qtKey);  // the same numbers
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::int16_t>(key::F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
        case Qt::Key_Backspace: return key::Back;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return key::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return key::Return;
        case Qt::Key_Escape: return key::Escape;
        case Qt::Key_Space: return key::Space;
        case Qt::Key_PageUp: return key::PageUp;
        case Qt::Key_PageDown: return key::PageDown;
        case Qt::Key_End: return key::End;
        case Qt::Key_Home: return key::Home;
        case Qt::Key_Left: return key::Left;
        case Qt::Key_Up: return key::Up;
        case Qt::Key_Right: return key::Right;
        case Qt::Key_Down: return key::Down;
        case Qt::Key_Insert: return key::Insert;
        case Qt::Key_Delete: return key::Delete;
        case Qt::Key_Menu: return key::Apps;
        default: return 0;
    }
}

QPixmap pixmapOf(const Picture* p) {
    if (p == nullptr || p->xpm().empty()) return {};
    std::vector<const char*> lines;
    for (const auto& l : p->xpm()) lines.push_back(l.c_str());
    return QPixmap(lines.data());
}

// Everything a drop offers, copied at the drop, so that the handler can run
// after the desktop's drag has finished.
std::shared_ptr<DroppedData> snapshot(const QMimeData* mime) {
    auto data = std::make_shared<DroppedData>();
    if (mime == nullptr) return data;
    for (const QString& format : mime->formats()) {
        const QByteArray bytes = mime->data(format);
        data->add(ss(format),
                  std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    return data;
}

// Runs a control event after the native event has been handled, so that a
// modal box opened by a handler never blocks the desktop's drag and drop.
void later(std::function<void()> fn) {
    QTimer::singleShot(0, qApp, std::move(fn));
}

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

    // The rows as the widget shows them, to mend only what changed.
    std::vector<std::string> shown;

    // A row is shown as held, on one line: a line break (a store written by hand can hold
    // one) is shown as a mark. One too long to see whole in any window is shown by its
    // beginning, so that laying it out never stalls the window.
    static QString displayed(const std::string& row) {
        constexpr std::size_t kLongest = 2000;
        QString text = row.size() <= kLongest ? qs(row) : QString::fromUtf8(row.data(), kLongest);
        if (row.size() > kLongest) {
            if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
            text += QChar(0x2026);
        }
        const QChar mark(0x21B5);  // DOWNWARDS ARROW WITH CORNER LEFTWARDS
        text.replace(QStringLiteral("\r\n"), mark);
        text.replace(QChar('\r'), mark);
        text.replace(QChar('\n'), mark);
        return text;
    }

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
                QRect(toPixels(form_.left()), toPixels(form_.top()), width(), height());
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
    // client is never told where its windows are.
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        if (isVisible() && !QGuiApplication::platformName().startsWith("wayland"))
            form_.nativeMoved(toTwips(pos().x()), toTwips(pos().y()));
    }

    void closeEvent(QCloseEvent* e) override {
        // The desktop's close command unloads the form through its handlers.
        e->ignore();
        form_.nativeClose();
    }

private:
    Form& form_;
    Qt::Edges resizing_;
    QPoint startCursor_;
    QRect startGeometry_;
};

FormWidget* formWidget(Form& f) {
    return static_cast<FormWidget*>(f.peer);
}
QWidget* controlWidget(Control& c) {
    return static_cast<QWidget*>(c.peer);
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
            q->setText(qs(l.caption()));
            q->setWordWrap(l.wordWrap());
            Qt::Alignment a = l.alignment() == Alignment::Right    ? Qt::AlignRight
                              : l.alignment() == Alignment::Centre ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;
            q->setAlignment(a | Qt::AlignTop);
            break;
        }
        case ControlKind::Button:
            static_cast<QPushButton*>(w)->setText(qs(static_cast<CommandButton&>(c).caption()));
            break;
        default: break;
    }
}

void applyItems(QWidget* w, Control& c) {
    if (c.kind() == ControlKind::ListBox) {
        auto& l = static_cast<ListBox&>(c);
        auto* q = static_cast<ListWidget*>(w);
        const QSignalBlocker block(q);
        // Rows are only ever appended, removed or cleared: mend the difference.
        const auto& rows = l.rows();
        std::size_t same = 0;
        while (same < q->shown.size() && same < rows.size() && q->shown[same] == rows[same]) ++same;
        while (static_cast<std::size_t>(q->count()) > same) delete q->takeItem(q->count() - 1);
        q->shown.resize(same);
        for (std::size_t i = same; i < rows.size(); ++i) {
            q->addItem(ListWidget::displayed(rows[i]));
            q->shown.push_back(rows[i]);
        }
        q->setCurrentRow(l.listIndex(), QItemSelectionModel::ClearAndSelect);
        if (l.listIndex() < 0) q->clearSelection();
    } else if (c.kind() == ControlKind::ComboBox) {
        auto& cb = static_cast<ComboBox&>(c);
        auto* q = static_cast<QComboBox*>(w);
        const QSignalBlocker block(q);
        q->clear();
        for (const auto& item : cb.items()) q->addItem(qs(item));
        q->setCurrentIndex(cb.listIndex());
        q->setEditText(qs(cb.text()));
        static_cast<ComboWidget*>(q)->showTextFromItsStart();
    }
}

void applySelection(QWidget* w, Control& c) {
    if (c.kind() == ControlKind::ListBox) {
        auto* q = static_cast<QListWidget*>(w);
        const QSignalBlocker block(q);
        const int i = static_cast<ListBox&>(c).listIndex();
        q->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        if (i < 0) q->clearSelection();
    } else if (c.kind() == ControlKind::ComboBox) {
        auto& cb = static_cast<ComboBox&>(c);
        auto* q = static_cast<QComboBox*>(w);
        const QSignalBlocker block(q);
        q->setCurrentIndex(cb.listIndex());
        q->setEditText(qs(cb.text()));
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

void placeWindow(Form& f) {
    FormWidget* w = formWidget(f);
    if (f.borderStyle() == BorderStyle::FixedDialog) {
        w->setFixedSize(toPixels(f.width()), toPixels(f.height()));
    } else {
        w->setFixedSize(std::max(1, toPixels(f.width())), std::max(1, toPixels(f.height())));
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->resize(std::max(1, toPixels(f.width())), std::max(1, toPixels(f.height())));
    }
    if (f.startPosition() == StartPosition::Manual) w->move(toPixels(f.left()), toPixels(f.top()));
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

}  // namespace

int toPixels(Single twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}
Single toTwips(int pixels) {
    return static_cast<Single>(pixels) * twipsPerPixel();
}

QtBackend::QtBackend() = default;

QtBackend::~QtBackend() {
    for (auto& [key, icon] : icons_) icon->hide();
    delete trayWatch_;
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
    watchTrayHost();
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
                            alive->move(toPixels(form->left()), toPixels(form->top()));
                        if (!form->showInTaskbar()) x11::skipTaskbar(alive);
                        x11::keepAbove(alive, form->topmost());
                    });
                }
            } else {
                w->hide();
            }
            watchTrayHost();
            break;
        case Change::Topmost: x11::keepAbove(w, f.topmost()); break;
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

namespace {
// A message box whose text Ctrl+C copies, so that a user can keep or pass on what
// a failure said (as message boxes on Windows do).
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(text());
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
};
}  // namespace

void QtBackend::messageBox(const std::string& text, const std::string& caption) {
    MessageBox box(QMessageBox::NoIcon, qs(caption), qs(text), QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

std::optional<std::string> QtBackend::inputBox(const std::string& prompt, const std::string& title,
                                               const std::string& initial) {
    QInputDialog dialog;
    dialog.setWindowTitle(qs(title));
    dialog.setLabelText(qs(prompt));
    dialog.setTextValue(qs(initial));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ss(dialog.textValue());
}

namespace {

// Where a menu opened from the keyboard goes: below the anchor's selected row, or
// at the anchor's top-left corner.
QPoint menuPlace(const Control& anchor) {
    auto* w = static_cast<QWidget*>(anchor.peer);
    if (w == nullptr) return QCursor::pos();
    if (anchor.kind() == ControlKind::ListBox) {
        auto* list = static_cast<QListWidget*>(w);
        const int row = static_cast<const ListBox&>(anchor).listIndex();
        if (QListWidgetItem* item = row >= 0 ? list->item(row) : nullptr) {
            list->scrollToItem(item);
            const QRect r = list->visualItemRect(item);
            return list->viewport()->mapToGlobal(QPoint(r.left() + r.height() / 2, r.bottom()));
        }
    }
    return w->mapToGlobal(QPoint(0, 0));
}

}  // namespace

std::optional<std::size_t> QtBackend::popupMenu(Form& f, const Menu& menu, const Control* anchor) {
    QMenu popup(formWidget(f));
    std::map<QAction*, std::size_t> index;
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        if (item.separator()) {
            popup.addSeparator();
            continue;
        }
        QAction* a = popup.addAction(qs(item.caption));
        a->setObjectName(qs(item.name));
        index[a] = i;
    }
    QAction* chosen = popup.exec(anchor ? menuPlace(*anchor) : QCursor::pos());
    if (chosen == nullptr) return std::nullopt;
    return index[chosen];
}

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
    const QPoint topLeft(toPixels(f.left()), toPixels(f.top()));
    MoveLoop loop(w, g_lastLeftPress - topLeft);
    const QPoint dropped = loop.run();
    return std::make_pair(toTwips(dropped.x()), toTwips(dropped.y()));
}

std::string QtBackend::clipboardText() {
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (m == nullptr || !m->hasText()) return {};
    return ss(m->text());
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

bool QtBackend::notifyIcon(std::uint32_t message, const NOTIFYICONDATA& record) {
    const auto key = std::make_pair(record.hWnd, record.uID);
    if (message == NIM_DELETE) {
        auto it = icons_.find(key);
        if (it == icons_.end()) return false;
        it->second->hide();
        icons_.erase(it);
        return true;
    }
    if (message != NIM_ADD || icons_.count(key)) return false;
    auto icon = std::make_unique<QSystemTrayIcon>();
    if (record.uFlags & NIF_ICON) icon->setIcon(QIcon(pixmapOf(Picture::byHandle(record.hIcon))));
    if (record.uFlags & NIF_TIP) icon->setToolTip(qs(record.tip()));
    if (record.uFlags & NIF_MESSAGE) {
        const Handle owner = record.hWnd;
        const std::uint32_t callback = record.uCallbackMessage;
        QObject::connect(icon.get(), &QSystemTrayIcon::activated,
                         [owner, callback](QSystemTrayIcon::ActivationReason r) {
                             std::uint32_t mouse = 0;
                             switch (r) {
                                 case QSystemTrayIcon::Trigger: mouse = WM_LBUTTONDOWN; break;
                                 case QSystemTrayIcon::Context: mouse = WM_RBUTTONDOWN; break;
                                 case QSystemTrayIcon::DoubleClick: mouse = WM_LBUTTONDBLCLK; break;
                                 case QSystemTrayIcon::MiddleClick: mouse = WM_MBUTTONDOWN; break;
                                 default: return;
                             }
                             Runtime::current().notifyIconCallback(
                                 owner, callback, mouse,
                                 buttonsOf(QGuiApplication::mouseButtons()));
                         });
    }
    // With no tray yet, the icon appears when one starts.
    icon->show();
    icons_.emplace(key, std::move(icon));
    return true;
}

void QtBackend::watchTrayHost() {
    // Losing the notification area matters only while no window is shown: the program
    // would be out of reach. Only then is it asked after, every two seconds.
    bool anyShown = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The windows of the program and its dialogs; not the icon's own widget.
        const bool ours = dynamic_cast<FormWidget*>(w) != nullptr || qobject_cast<QDialog*>(w);
        anyShown = anyShown || (ours && w->isVisible());
    }
    if (anyShown || icons_.empty()) {
        if (trayWatch_ != nullptr) trayWatch_->stop();
        trayReachable_ = true;
        return;
    }
    if (trayWatch_ == nullptr) {
        trayWatch_ = new QTimer;
        QObject::connect(trayWatch_, &QTimer::timeout, [this] {
            const bool reachable = QSystemTrayIcon::isSystemTrayAvailable();
            const bool lost = trayReachable_ && !reachable;
            trayReachable_ = reachable;
            if (lost && Runtime::exists()) Runtime::current().trayHostLost();
        });
    }
    if (!trayWatch_->isActive()) trayWatch_->start(2000);
}

const QSystemTrayIcon* QtBackend::trayIcon(Handle owner, std::uint32_t id) const {
    auto it = icons_.find({owner, id});
    return it == icons_.end() ? nullptr : it->second.get();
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
    for (auto& [key, icon] : icons_) icon->hide();
    icons_.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    QCoreApplication::exit(0);
}

}  // namespace platform
