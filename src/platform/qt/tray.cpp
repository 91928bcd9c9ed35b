#include "platform/qt/tray.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include "platform/qt/form_widget.h"
#include "platform/qt/qt_convert.h"
#include "platform/runtime.h"

namespace platform {

TrayIcons::~TrayIcons() {
    hideAll();
    delete watch_;
}

void TrayIcons::hideAll() {
    for (auto& [key, icon] : icons_) icon->hide();
    icons_.clear();
}

bool TrayIcons::show(TrayIconKey key, const Picture* picture, const std::string& tip,
                     TrayPressHandler onPress) {
    if (icons_.count(key)) return false;
    auto icon = std::make_unique<QSystemTrayIcon>();
    if (picture != nullptr) icon->setIcon(QIcon(pixmapOf(picture)));
    icon->setToolTip(qs(tip));
    if (onPress) {
        QObject::connect(icon.get(), &QSystemTrayIcon::activated,
                         [onPress](QSystemTrayIcon::ActivationReason r) {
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
                             onPress(press, buttonsOf(QGuiApplication::mouseButtons()));
                         });
    }
    // With no tray yet, the icon appears when one starts.
    icon->show();
    icons_.emplace(key, std::move(icon));
    return true;
}

bool TrayIcons::remove(TrayIconKey key) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return false;
    it->second->hide();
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

const QSystemTrayIcon* TrayIcons::first() const {
    return icons_.empty() ? nullptr : icons_.begin()->second.get();
}

}  // namespace platform
