// The list box: rows, selection, colours, drops onto it, and dragging the
// selected row out as text.
#include <QDrag>
#include <QListWidget>
#include <QMimeData>
#include <string>
#include <vector>

#include "platform/forms/list_rows.h"
#include "platform/gui/qt/controls.h"

namespace platform {

namespace {

class ListBoxPeer : public PeerWidget<QListWidget> {
public:
    ListBoxPeer(ListBox& list, QWidget* parent) : PeerWidget(list, parent), list_(list) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        setLineWidth(1);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAcceptDrops(list.acceptsDrops());
        // The selected row, not the row with the keyboard focus, is the list's choice.
        QObject::connect(this, &QListWidget::itemSelectionChanged, [this] {
            const QModelIndexList chosen = selectedIndexes();
            list_.nativeSelect(chosen.isEmpty() ? -1 : chosen.front().row());
        });
    }

protected:
    void applyOwn(Change what) override {
        if (what == Change::Items) {
            mendRows();
        } else if (what == Change::Selection) {
            const QSignalBlocker block(this);
            select();
        }
    }

    // A right press opens the command menu only: the selection stays.
    bool ownPress(QMouseEvent* e) override { return e->button() != Qt::RightButton; }
    bool acceptsDrops() const override { return list_.acceptsDrops(); }

    // The selected row leaves as text, exactly as the list holds it, with its link beside it.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        auto* m = new QMimeData;
        if (items.isEmpty()) return m;
        for (const auto& [type, bytes] : list_.dragFormats(row(items.front()))) {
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
        if (!list_.dragOut()) return;
        QListWidgetItem* item = currentItem();
        if (item == nullptr) return;
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData({item}));
        drag->exec(Qt::CopyAction);
    }

private:
    // Only the rows that changed are replaced: the rows before them stay as shown.
    void mendRows() {
        const QSignalBlocker block(this);
        const auto& rows = list_.rows();
        const std::size_t same = rowsKept(shown_, rows);
        while (static_cast<std::size_t>(count()) > same) delete takeItem(count() - 1);
        shown_.resize(same);
        for (std::size_t i = same; i < rows.size(); ++i) {
            addItem(qs(shownRow(rows[i])));
            shown_.push_back(rows[i]);
        }
        select();
    }
    void select() {
        const int i = list_.peekListIndex();
        setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        if (i < 0) clearSelection();
    }

    ListBox& list_;
    // The rows the widget shows, as the list held them, to mend only what changed.
    std::vector<std::string> shown_;
};

}  // namespace

ControlPeer* makeListBoxPeer(ListBox& list, QWidget* parent) {
    return new ListBoxPeer(list, parent);
}

}  // namespace platform
