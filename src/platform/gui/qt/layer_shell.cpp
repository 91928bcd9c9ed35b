#include "platform/gui/qt/layer_shell.h"
#include "platform/program_name.h"

#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMetaObject>
#include <QPlatformSurfaceEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

// The protocol's C header names an argument "namespace".
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

namespace platform::layer_shell {

namespace {

// A shell integration of this name does not exist: Qt then gives its windows
// surfaces without a role, which this file gives one.
constexpr const char* kNoShell = PLATFORM_COMMAND_NAME "-layer-shell";
constexpr const char* kNamespace = PLATFORM_COMMAND_NAME;

bool g_chosen = false;
// QT_QPA_PLATFORM as the user set it, for the programs started from here.
std::string g_userPlatform;

void listRegistryGlobal(void* data, wl_registry*, uint32_t, const char* interface,
                        uint32_t version) {
    if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        *static_cast<uint32_t*>(data) = version;
}
void ignoreRegistryRemoval(void*, wl_registry*, uint32_t) {}

// The compositor's socket named by WAYLAND_DISPLAY exists: libwayland, asked to
// connect to one that does not, complains on standard error.
bool compositorSocketExists() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') return false;
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') return false;
        path = std::string(runtime) + "/" + path;
    }
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Tells whether the compositor offers layer surfaces, on a connection of its own.
bool compositorOffersLayers() {
    if (!compositorSocketExists()) return false;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return false;
    uint32_t version = 0;
    const wl_registry_listener listener{listRegistryGlobal, ignoreRegistryRemoval};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &version);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && version > 0;
}

// The program's top-level windows, each given a layer surface whenever Qt makes
// its wl_surface, and the layer surface kept in step with the window's place.
class Layers : public QObject {
    Q_OBJECT
public:
    Layers(wl_display* display, wl_event_queue* queue, zwlr_layer_shell_v1* shell, uint32_t version)
        : display_(display), queue_(queue), shell_(shell), version_(version) {}

    // Watches the windows made from now on.
    void watch() { qApp->installEventFilter(this); }

    void reserve(QWindow* window, const QRect& band) {
        Entry& entry = entries_[window];
        if (entry.band == band) return;
        entry.band = band;
        update(window, entry);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::PlatformSurface && o->isWindowType() &&
            static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            follow(static_cast<QWindow*>(o));
        } else if (type == QEvent::Move || type == QEvent::Resize) {
            // The widget hears of its new place before its window does, if ever.
            QWindow* window = o->isWindowType() ? static_cast<QWindow*>(o) : nullptr;
            if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                window = static_cast<QWidget*>(o)->windowHandle();
            if (window != nullptr) placed(window);
        } else if ((type == QEvent::Show || type == QEvent::Hide) && o->isWidgetType() &&
                   static_cast<QWidget*>(o)->windowType() == Qt::Popup) {
            // After the event: the shield is not shown from within the menu's show.
            QMetaObject::invokeMethod(
                this, [this, shown = type == QEvent::Show] { shield(shown); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    // The window's layer surface takes its place and size now.
    void placed(QWindow* window) {
        auto it = entries_.find(window);
        if (it != entries_.end()) update(window, *it);
    }

    // A compositor tells a menu nothing of a press outside it. While one is shown,
    // a transparent surface over the whole output, below the menu, takes such a
    // press; Qt closes a menu on a press in another window of the program.
    void shield(bool shown) {
        if (!shown || QApplication::activePopupWidget() == nullptr) {
            if (shield_ != nullptr) shield_->hide();
            return;
        }
        if (shield_ == nullptr) {
            shield_ = new QWidget(
                nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
            shield_->setAttribute(Qt::WA_TranslucentBackground);
            shield_->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            shield_->setGeometry(screen->geometry());
        shield_->show();
    }

private slots:
    void surfaceCreated() {
        if (QWindow* window = followed_.value(sender())) adopt(window);
    }
    void surfaceDestroyed() {
        QWindow* window = followed_.value(sender());
        auto it = entries_.find(window);
        if (it != entries_.end() && it->layer != nullptr) {
            zwlr_layer_surface_v1_destroy(it->layer);
            it->layer = nullptr;
        }
    }

private:
    // What a layer surface was last told.
    struct State {
        uint32_t anchor = 0;
        int top = 0, right = 0, left = 0;
        uint32_t width = 0, height = 0;
        int exclusive = 0;
        bool operator==(const State&) const = default;
    };
    struct Entry {
        zwlr_layer_surface_v1* layer = nullptr;
        QRect band;
        State told;
    };

    // Drag icons are not windows of their own: they keep the role Qt gives them.
    static bool ours(const QWindow* window) {
        return !window->flags().testFlag(Qt::WindowTransparentForInput);
    }

    void follow(QWindow* window) {
        if (!ours(window)) return;
        auto* native = dynamic_cast<QObject*>(window->handle());
        if (native == nullptr || followed_.contains(native)) return;
        followed_.insert(native, window);
        connect(native, SIGNAL(wlSurfaceCreated()), this, SLOT(surfaceCreated()));
        connect(native, SIGNAL(wlSurfaceDestroyed()), this, SLOT(surfaceDestroyed()));
        connect(native, &QObject::destroyed, this, [this, native] { followed_.remove(native); });
        connect(window, &QObject::destroyed, this, [this, window] { entries_.remove(window); });
        adopt(window);  // when Qt made its surface with the window
    }

    static wl_surface* surfaceOf(QWindow* window) {
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        if (native == nullptr) return nullptr;
        return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
    }

    void adopt(QWindow* window) {
        wl_surface* surface = surfaceOf(window);
        if (surface == nullptr) return;
        Entry& entry = entries_[window];
        if (entry.layer != nullptr) return;
        entry.told = State();
        const Qt::WindowType type = window->type();
        // Menus, tips and message boxes lie above the program's own windows.
        const bool above = type == Qt::Popup || type == Qt::ToolTip || type == Qt::Dialog;
        entry.layer = zwlr_layer_shell_v1_get_layer_surface(
            shell_, surface, nullptr,
            above ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP, kNamespace);
        static const zwlr_layer_surface_v1_listener listener{
            [](void*, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
                zwlr_layer_surface_v1_ack_configure(layer, serial);
            },
            [](void*, zwlr_layer_surface_v1*) {}};
        zwlr_layer_surface_v1_add_listener(entry.layer, &listener, nullptr);
        uint32_t keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
        if (type == Qt::Popup || type == Qt::Dialog)
            keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE;
        else if (type != Qt::ToolTip && !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
                 version_ >= 4)
            keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND;
        zwlr_layer_surface_v1_set_keyboard_interactivity(entry.layer, keyboard);
        // Its first state goes without a buffer; the compositor answers with a
        // configure, acknowledged before Qt's first frame.
        update(window, entry);
    }

    // The window's place and size, and the band it keeps free, as its layer
    // surface's margins, anchors, size and exclusive zone.
    void update(QWindow* window, Entry& entry) {
        if (entry.layer == nullptr) return;
        wl_surface* surface = surfaceOf(window);
        if (surface == nullptr) return;
        // A widget's place is its own at once; its window's follows later.
        QRect g = window->geometry();
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) g = QRect(w->pos(), w->size());
        const QScreen* screen = window->screen();
        const QRect output = screen != nullptr ? screen->geometry() : QRect();
        State wanted;
        wanted.top = g.y() - output.y();
        wanted.height = static_cast<uint32_t>(std::max(1, g.height()));
        if (entry.band.isEmpty()) {
            // Placed from the output's top left, whatever others keep free.
            wanted.anchor = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT;
            wanted.left = g.x() - output.x();
            wanted.width = static_cast<uint32_t>(std::max(1, g.width()));
            wanted.exclusive = -1;
        } else {
            // Only a surface along a whole edge keeps a band free: it spans the
            // output less its margins.
            wanted.anchor = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                            ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
            wanted.left = g.x() - output.x();
            wanted.right = std::max(0, output.width() - wanted.left - g.width());
            wanted.width = 0;
            wanted.exclusive = std::max(1, entry.band.bottom() + 1 - output.y() - wanted.top);
        }
        if (wanted == entry.told) return;
        entry.told = wanted;
        zwlr_layer_surface_v1_set_size(entry.layer, wanted.width, wanted.height);
        zwlr_layer_surface_v1_set_anchor(entry.layer, wanted.anchor);
        zwlr_layer_surface_v1_set_margin(entry.layer, wanted.top, wanted.right, 0, wanted.left);
        zwlr_layer_surface_v1_set_exclusive_zone(entry.layer, wanted.exclusive);
        wl_surface_commit(surface);
        // The compositor has placed the surface (and its configure is acknowledged)
        // before the pointer's next position is read against the new place.
        wl_display_roundtrip_queue(display_, queue_);
    }

    wl_display* display_;
    wl_event_queue* queue_;
    zwlr_layer_shell_v1* shell_;
    uint32_t version_;
    QHash<QObject*, QWindow*> followed_;  // Qt's Wayland windows, to their windows
    QHash<QWindow*, Entry> entries_;
    QWidget* shield_ = nullptr;
};

Layers* g_layers = nullptr;

struct Bound {
    zwlr_layer_shell_v1* shell = nullptr;
    uint32_t version = 0;
    wl_event_queue* queue = nullptr;
};

void bindRegistryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                        uint32_t version) {
    auto* bound = static_cast<Bound*>(data);
    if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) != 0 || bound->shell) return;
    bound->version = std::min<uint32_t>(version, 4);
    bound->shell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, bound->version));
}

// What Qt must give for this file to work, checked on a window that shows
// nothing: Qt reads which shell to use when it shows its first window.
std::string qtSupports() {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return "Qt's Wayland platform did not start";
    QWindow probe;
    probe.setFlags(Qt::FramelessWindowHint);
    probe.resize(1, 1);
    probe.show();
    if (QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", &probe) ==
        nullptr)
        return "Qt's Wayland windows have no surface";
    const QObject* native = dynamic_cast<QObject*>(probe.handle());
    if (native == nullptr) return "Qt's Wayland windows are not what this program knows";
    for (const char* signal : {"wlSurfaceCreated()", "wlSurfaceDestroyed()"})
        if (native->metaObject()->indexOfSignal(signal) < 0)
            return std::string("Qt's Wayland windows have no signal ") + signal;
    return {};
}

std::string takeOver() {
    if (std::string missing = qtSupports(); !missing.empty()) return missing;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display =
        native != nullptr
            ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
            : nullptr;
    if (display == nullptr) return "Qt gives no Wayland display";
    // The program's own requests and events go through a queue of its own.
    Bound bound;
    bound.queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), bound.queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    const wl_registry_listener listener{bindRegistryGlobal, ignoreRegistryRemoval};
    wl_registry_add_listener(registry, &listener, &bound);
    const bool answered = wl_display_roundtrip_queue(display, bound.queue) >= 0;
    wl_registry_destroy(registry);
    if (!answered || bound.shell == nullptr) {
        wl_event_queue_destroy(bound.queue);
        return "the compositor no longer offers layer surfaces";
    }
    g_layers = new Layers(display, bound.queue, bound.shell, bound.version);
    g_layers->watch();
    return {};
}

}  // namespace

bool choose() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0' && std::strncmp(platform, "wayland", 7) != 0)
        return false;
    if (const char* shell = std::getenv("QT_WAYLAND_SHELL_INTEGRATION");
        shell != nullptr && *shell != '\0')
        return false;  // the user chose how Qt runs on Wayland
    if (!compositorOffersLayers()) return false;
    if (platform != nullptr) g_userPlatform = platform;
    // Without Qt's Wayland platform, XWayland.
    setenv("QT_QPA_PLATFORM", "wayland;xcb", 1);
    setenv("QT_WAYLAND_SHELL_INTEGRATION", kNoShell, 1);
    // Qt keeps the place a window asks for instead of moving it to the screen's
    // top left.
    setenv("QT_WAYLAND_DISABLE_FIXED_POSITIONS", "1", 1);
    g_chosen = true;
    return true;
}

bool chosen() {
    return g_chosen;
}

void start(char** argv) {
    if (!g_chosen) return;
    const std::string failed = takeOver();
    if (failed.empty()) {
        // Programs started from here (the browser) see the desktop as it is.
        unsetenv("QT_WAYLAND_SHELL_INTEGRATION");
        unsetenv("QT_WAYLAND_DISABLE_FIXED_POSITIONS");
        if (g_userPlatform.empty())
            unsetenv("QT_QPA_PLATFORM");
        else
            setenv("QT_QPA_PLATFORM", g_userPlatform.c_str(), 1);
        return;
    }
    std::fprintf(stderr,
                 PLATFORM_COMMAND_NAME
                 ": no layer surfaces on this Wayland desktop (%s); running "
                 "through XWayland\n",
                 failed.c_str());
    std::fflush(stderr);
    unsetenv("QT_WAYLAND_SHELL_INTEGRATION");
    unsetenv("QT_WAYLAND_DISABLE_FIXED_POSITIONS");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return;
    // Qt's Wayland platform is up and cannot be swapped: the program starts again.
    ::execv("/proc/self/exe", argv);
    std::fprintf(stderr, PLATFORM_COMMAND_NAME ": cannot start again through XWayland: %s\n",
                 std::strerror(errno));
    std::_Exit(2);
}

bool active() {
    return g_layers != nullptr;
}

bool reserveTopBand(QWidget* window, const QRect& band) {
    if (g_layers == nullptr) return false;
    if (window != nullptr && window->windowHandle() != nullptr)
        g_layers->reserve(window->windowHandle(), band);
    return true;
}

}  // namespace platform::layer_shell

#include "layer_shell.moc"
