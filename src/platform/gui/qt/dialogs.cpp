#include "platform/gui/qt/dialogs.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <map>

#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/qt_convert.h"

namespace platform {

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

void showMessageBox(const std::string& text, const std::string& caption) {
    MessageBox box(QMessageBox::NoIcon, qs(caption), qs(text), QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

std::optional<std::string> askForText(const std::string& prompt, const std::string& title,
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
    QWidget* w = controlWidget(anchor);
    if (w == nullptr) return QCursor::pos();
    if (anchor.kind() == ControlKind::ListBox) {
        auto* list = static_cast<QListWidget*>(w);
        const int row = static_cast<const ListBox&>(anchor).peekListIndex();
        if (QListWidgetItem* item = row >= 0 ? list->item(row) : nullptr) {
            list->scrollToItem(item);
            const QRect r = list->visualItemRect(item);
            return list->viewport()->mapToGlobal(QPoint(r.left() + r.height() / 2, r.bottom()));
        }
    }
    return w->mapToGlobal(QPoint(0, 0));
}

}  // namespace

std::optional<std::size_t> choosePopupItem(QWidget* parent, const Menu& menu,
                                           const Control* anchor) {
    QMenu popup(parent);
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

}  // namespace platform
