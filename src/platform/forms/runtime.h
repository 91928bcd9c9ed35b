// The runtime of one program run: the backend, the single instance of each
// window, settings stores, the random sequence and event dispatch.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include "platform/program_name.h"

#include "platform/forms/backend.h"
#include "platform/forms/forms.h"
#include "platform/forms/picture.h"
#include "platform/store/settings_store.h"
#include "platform/version.h"

namespace platform {

struct AppInfo {
    std::string title = std::string(kProgramName);
    int major = version::Major, minor = version::Minor, revision = version::Revision;
    std::string path;     // folder of the executable
    std::string exeName;  // base name of the executable
};

class Runtime {
public:
    Runtime(std::unique_ptr<Backend> backend, AppInfo app);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool exists();

    Backend& backend() { return *backend_; }
    AppInfo& app() { return app_; }
    std::string& helpFile() { return helpFile_; }

    // The one instance of a window class, created on first use: by the maker the
    // program gave for it, else by its default constructor.
    template <class F>
    F& form() {
        auto it = forms_.find(std::type_index(typeid(F)));
        if (it != forms_.end()) return static_cast<F&>(*it->second);
        std::unique_ptr<Form> made;
        if (auto maker = makers_.find(std::type_index(typeid(F))); maker != makers_.end()) {
            made = maker->second();
        } else if constexpr (std::is_default_constructible_v<F>) {
            made = std::make_unique<F>();
        }
        if (!made) {
            std::fputs(PLATFORM_COMMAND_NAME ": no maker for the window ", stderr);
            std::fputs(typeid(F).name(), stderr);
            std::fputs("\n", stderr);
            std::abort();
        }
        F& f = static_cast<F&>(*made);
        forms_.emplace(std::type_index(typeid(F)), std::move(made));
        Form& created = f;
        dispatch([&] { created.onInitialize(); });
        return f;
    }

    // How a window class that takes what the program hands it is made at its first use.
    template <class F>
    void setMaker(std::function<std::unique_ptr<F>()> make) {
        makers_[std::type_index(typeid(F))] = [make] { return std::unique_ptr<Form>(make()); };
    }

    // The one instance of a window class if it was ever used, else nullptr.
    template <class F>
    F* existing() {
        auto it = forms_.find(std::type_index(typeid(F)));
        return it == forms_.end() ? nullptr : static_cast<F*>(it->second.get());
    }

    // Runs an event handler. When the outermost handler returns, what it wrote to
    // the settings is committed to disk. After End nothing more runs.
    void dispatch(const std::function<void()>& handler);
    bool ended() const { return ended_; }
    bool inHandler() const { return depth_ > 0; }
    // Whether an event from the event loop may run now: between handlers, or while
    // the innermost handler waits in a modal loop (never in the middle of its code).
    bool canTakeEvents() const { return depth_ == 0 || waitingDepth_ == depth_; }
    void end();

    // Marks a handler's wait in a modal loop (message box, prompt, pop-up menu,
    // window move), for as long as it lives: the loop passes on the event loop's
    // events, timer ticks among them, as the desktop's own modal loops do.
    class ModalLoop {
    public:
        explicit ModalLoop(Runtime& rt) : rt_(rt), outer_(rt.waitingDepth_) {
            rt_.waitingDepth_ = rt_.depth_;
        }
        ~ModalLoop() { rt_.waitingDepth_ = outer_; }
        ModalLoop(const ModalLoop&) = delete;
        ModalLoop& operator=(const ModalLoop&) = delete;

    private:
        Runtime& rt_;
        int outer_;
    };

    // Tells the user why an open failed (the launch wing's words for the shell's code),
    // unless the desktop does.
    void reportOpenFailure(const std::string& words);

    // The desktop's notification area went away; the program's handler, if any, runs.
    void trayHostLost();
    std::function<void()> onTrayHostLost;
    // The monitors or the screen's size changed; the program's handler, if any, runs.
    void screensChanged();
    std::function<void()> onScreensChanged;

    SettingsStore& store(const std::string& application);
    void commitStores();
    // Commits one store now; false, after telling the user, when it could not be saved.
    bool commitStore(SettingsStore& store);

    // Follows the settings file of an application: handler runs as an event when the
    // file's folder changed. A change that comes while a handler runs (a modal loop
    // among them) is taken when the outermost handler returns. False when the folder
    // cannot be watched.
    bool followStore(const std::string& application, std::function<void()> handler);

    Single nextRandom();

private:
    std::unique_ptr<Backend> backend_;
    AppInfo app_;
    std::string helpFile_;
    std::map<std::type_index, std::unique_ptr<Form>> forms_;
    std::map<std::type_index, std::function<std::unique_ptr<Form>()>> makers_;
    std::map<std::string, std::unique_ptr<SettingsStore>> stores_;
    std::function<void()> storeChanged_;
    bool storeChangeWaits_ = false;
    int depth_ = 0;
    int waitingDepth_ = -1;  // the handler depth that waits in a modal loop
    bool ended_ = false;
    std::uint32_t rndState_ = 0x50000;
};

// The one instance of a window class in the current run.
template <class F>
F& form() {
    return Runtime::current().form<F>();
}

}  // namespace platform
