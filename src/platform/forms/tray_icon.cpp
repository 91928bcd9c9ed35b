#include "platform/forms/tray_icon.h"

#include "platform/forms/runtime.h"

namespace platform {

namespace {
TrayIconKey nextKey() {
    static TrayIconKey next = 1;
    return next++;
}
}  // namespace

TrayIcon::TrayIcon() : key_(nextKey()), self_(std::make_shared<TrayIcon*>(this)) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::show(const Picture* picture, const std::string& tip) {
    if (!Runtime::exists()) return false;
    const std::weak_ptr<TrayIcon*> icon = self_;
    return Runtime::current().backend().showTrayIcon(key_, picture, tip, [icon](TrayPress press) {
        const std::shared_ptr<TrayIcon*> alive = icon.lock();
        if (!alive || !(*alive)->onPress || !Runtime::exists()) return;
        Runtime::current().dispatch([&] { (*alive)->onPress(press); });
    });
}

bool TrayIcon::remove() {
    return Runtime::exists() && Runtime::current().backend().removeTrayIcon(key_);
}

}  // namespace platform
