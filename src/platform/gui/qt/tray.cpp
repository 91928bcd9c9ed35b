#include "platform/gui/qt/tray.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "platform/forms/runtime.h"
#include "platform/gui/qt/form_widget.h"
#include "platform/gui/qt/qt_convert.h"

namespace platform {

namespace {

// Whether the toolkit puts its icons on a StatusNotifier tray (over D-Bus) rather than
// an XEmbed one: as the toolkit itself asks, once per run.
bool statusNotifierTray() {
    static const bool registered = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return false;
        QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                               QStringLiteral("/StatusNotifierWatcher"),
                               QStringLiteral("org.kde.StatusNotifierWatcher"), bus);
        return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
    }();
    return registered;
}

// The picture at the sizes trays draw icons at, so that the tray takes one drawn
// for its size: whole multiples pixel by pixel (sharp edges), the others smoothly.
QIcon iconOf(const Picture* picture) {
    const QPixmap drawn = pixmapOf(picture);
    QIcon icon(drawn);
    if (drawn.isNull()) return icon;
    const QImage image = drawn.toImage();
    for (int size : {16, 22, 24, 48, 64}) {
        if (size == image.width()) continue;
        const bool whole = size % image.width() == 0;
        icon.addPixmap(QPixmap::fromImage(
            image.scaled(size, size, Qt::KeepAspectRatio,
                         whole ? Qt::FastTransformation : Qt::SmoothTransformation)));
    }
    return icon;
}

}  // namespace

TrayIcons::~TrayIcons() {
    hideAll();
    delete watch_;
}

void TrayIcons::hideAll() {
    for (auto& [key, entry] : icons_)
        if (entry.icon) entry.icon->hide();
    icons_.clear();
}

bool TrayIcons::show(TrayIconKey key, const Picture* picture, const std::string& tip,
                     TrayPressHandler onPress) {
    if (icons_.count(key)) return false;
    Entry& entry = icons_[key];
    entry.picture = picture;
    entry.tip = tip;
    entry.onPress = std::move(onPress);
    if (framePainted_) build(entry);
    return true;
}

void TrayIcons::build(Entry& entry) {
    entry.icon = std::make_unique<QSystemTrayIcon>();
    QSystemTrayIcon* icon = entry.icon.get();
    if (entry.picture != nullptr) icon->setIcon(iconOf(entry.picture));
    icon->setToolTip(qs(entry.tip));
    if (entry.onPress) {
        QObject::connect(icon, &QSystemTrayIcon::activated,
                         [onPress = entry.onPress](QSystemTrayIcon::ActivationReason r) {
                             TrayPress press;
                             switch (r) {
                                 case QSystemTrayIcon::Trigger: press = TrayPress::Left; break;
                                 case QSystemTrayIcon::Context: press = TrayPress::Right; break;
                                 case QSystemTrayIcon::DoubleClick:
                                     press = TrayPress::DoubleClick;
                                     break;
                                 case QSystemTrayIcon::MiddleClick:
                                     press = TrayPress::Middle;
                                     break;
                                 default: return;
                             }
                             onPress(press);
                         });
        // A StatusNotifier tray keeps the right press for its own menu unless the icon
        // has one (xfce4-panel, waybar, KDE show the icon's menu themselves and ask
        // for it first; only some send the press to an icon without one). The icon
        // gets a menu whose one entry is never shown: asked for it, the program
        // takes it as the right press.
        if (statusNotifierTray()) {
            entry.rightPress = std::make_unique<QMenu>();
            entry.rightPress->addAction(QString())->setVisible(false);
            QObject::connect(entry.rightPress.get(), &QMenu::aboutToShow,
                             [onPress = entry.onPress, icon] {
                                 onPress(TrayPress::Right);
                                 // The tray shows that menu, empty, until the next
                                 // click: the icon registered anew takes it away.
                                 QTimer::singleShot(0, icon, [icon] {
                                     icon->hide();
                                     icon->show();
                                 });
                             });
            icon->setContextMenu(entry.rightPress.get());
        }
    }
    // With no tray yet, the icon appears when one starts.
    icon->show();
}

bool TrayIcons::remove(TrayIconKey key) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return false;
    // One removed before the first frame was never shown.
    if (it->second.icon) it->second.icon->hide();
    icons_.erase(it);
    return true;
}

void TrayIcons::watchHost() {
    // Losing the notification area matters only while no window is shown: the program
    // would be out of reach. Only then is it asked after, every two seconds.
    bool anyShown = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The windows of the program and its dialogs; not the icon's own widget.
        const bool ours = dynamic_cast<FormWidget*>(w) != nullptr || qobject_cast<QDialog*>(w);
        anyShown = anyShown || (ours && w->isVisible());
    }
    if (anyShown || icons_.empty()) {
        if (watch_ != nullptr) watch_->stop();
        reachable_ = true;
        return;
    }
    if (watch_ == nullptr) {
        watch_ = new QTimer;
        QObject::connect(watch_, &QTimer::timeout, [this] {
            const bool reachable = QSystemTrayIcon::isSystemTrayAvailable();
            const bool lost = reachable_ && !reachable;
            reachable_ = reachable;
            if (lost && Runtime::exists()) Runtime::current().trayHostLost();
        });
    }
    if (!watch_->isActive()) watch_->start(2000);
}

void TrayIcons::firstFramePainted() {
    if (framePainted_) return;
    framePainted_ = true;
    for (auto& [key, entry] : icons_) build(entry);
}

const QSystemTrayIcon* TrayIcons::first() const {
    return icons_.empty() ? nullptr : icons_.begin()->second.icon.get();
}

}  // namespace platform
