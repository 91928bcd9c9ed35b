#include "platform/forms/runtime.h"

#include <cassert>
#include <exception>

#include "platform/store/file_system.h"
#include "platform/store/store_file.h"

namespace platform {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(std::unique_ptr<Backend> backend, AppInfo app)
    : backend_(std::move(backend)), app_(std::move(app)) {
    assert(g_current == nullptr);
    g_current = this;
}

Runtime::~Runtime() {
    ended_ = true;
    forms_.clear();
    g_current = nullptr;
}

Runtime& Runtime::current() {
    assert(g_current != nullptr);
    return *g_current;
}

bool Runtime::exists() {
    return g_current != nullptr;
}

void Runtime::dispatch(const std::function<void()>& handler) {
    if (ended_ || !handler) return;
    ++depth_;
    try {
        handler();
    } catch (...) {
        // A handler's failure never takes the program down.
    }
    --depth_;
    if (depth_ != 0) return;
    commitStores();
    if (storeChangeWaits_) {
        storeChangeWaits_ = false;
        dispatch(storeChanged_);
    }
}

void Runtime::end() {
    if (ended_) return;
    commitStores();
    ended_ = true;
    backend_->end();
}

void Runtime::reportOpenFailure(const std::string& words) {
    if (ended_ || backend_->shellReportsFailures()) return;
    const auto show = [this, words] {
        ModalLoop waiting(*this);
        backend_->messageBox(words, app_.title);
    };
    // Outside a handler (an opener that failed after the launch returned) it is an event.
    if (inHandler()) {
        show();
    } else {
        dispatch(show);
    }
}

void Runtime::trayHostLost() {
    if (onTrayHostLost) dispatch(onTrayHostLost);
}

void Runtime::screensChanged() {
    if (onScreensChanged) dispatch(onScreensChanged);
}

SettingsStore& Runtime::store(const std::string& application) {
    auto it = stores_.find(application);
    if (it == stores_.end())
        it = stores_
                 .emplace(application,
                          std::make_unique<SettingsStore>(SettingsStore::defaultPath(application)))
                 .first;
    return *it->second;
}

void Runtime::commitStores() {
    for (auto& [name, s] : stores_) (void)commitStore(*s);
}

bool Runtime::commitStore(SettingsStore& s) {
    if (const std::optional<Error> problem = s.takeReadProblem()) {
        backend_->messageBox(app_.title + " could not read its settings: " + problem->description +
                                 ".\n\nThe list starts empty, and " + app_.title +
                                 " will not save over that file.",
                             app_.title);
    }
    // A failed commit has already dropped its writes: nothing of them is written later.
    if (const Status saved = s.commit(); !saved.ok()) {
        backend_->messageBox(app_.title +
                                 " could not save its settings: " + saved.error().description +
                                 ".\n\nThe file " + s.path().text() + " was left as it was.",
                             app_.title);
        return false;
    }
    return true;
}

bool Runtime::followStore(const std::string& application, std::function<void()> handler) {
    storeChanged_ = std::move(handler);
    const file_system::Path folder = store_file::identity(store(application).path()).parent();
    return backend_->watchFolder(folder, [this] {
        if (ended_) return;
        if (depth_ > 0) {
            storeChangeWaits_ = true;
        } else {
            dispatch(storeChanged_);
        }
    });
}

Single Runtime::nextRandom() {
    // A 24-bit linear congruential sequence: every value is exact in single precision.
    rndState_ = (rndState_ * 1140671485u + 12820163u) & 0xFFFFFFu;
    return static_cast<Single>(rndState_) / 16777216.0f;
}

}  // namespace platform
