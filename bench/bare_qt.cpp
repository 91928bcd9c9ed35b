// The yardstick for Brevant's start-up: a plain Qt Widgets window holding one
// QListWidget with 61 rows, the size of the launchbar. It prints "first-paint"
// after its first painted frame and exits, the way Brevant does under
// BREVANT_EXIT_ON_FIRST_PAINT.
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

// The same probe as Brevant's: the first paint of any window, then a 0-ms
// timer so that the frame has been flushed before the line goes out.
class FirstPaintProbe : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen_ && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow()) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::fputs("first-paint\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaintProbe probe;
    app.installEventFilter(&probe);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(&window);
    layout->addWidget(list);
    for (int i = 0; i <= 60; ++i) list->addItem(QStringLiteral("|example%1.com/path").arg(i));
    window.resize(127, 318);
    window.show();
    return QApplication::exec();
}
