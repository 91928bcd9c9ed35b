// A backend without a desktop, for fast deterministic tests: it records what
// the program asks of the desktop, answers modal prompts from a script, and
// runs timers on a clock that tests advance.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/forms/backend.h"

namespace platform {

class HeadlessBackend : public Backend {
public:
    struct ShellCall {
        std::string verb, file, parameters, directory;
        std::int32_t showCommand;
    };
    struct TrayIcon {
        const Picture* picture = nullptr;
        std::string tip;
        TrayPressHandler onPress;
    };
    // What the program showed or asked for.
    std::vector<std::string> messages;                         // message box texts
    std::vector<std::string> captions;                         // message box captions
    std::vector<std::pair<std::string, std::string>> prompts;  // input prompts: (prompt, title)
    std::vector<ShellCall> shellCalls;
    std::vector<std::string>
        log;  // "show LaunchbarWindow", "topmost LaunchbarWindow 1", "icon add", ...
    std::vector<std::string> menusOpened;
    std::vector<std::string> menuAnchors;  // the anchor control's name; "" at the pointer
    int refreshes = 0;
    bool endCalled = false;

    // Scripted answers.
    std::deque<std::optional<std::string>> inputAnswers;  // nothing: Cancel
    std::deque<std::optional<std::string>> menuChoices;   // item name, or nothing: dismissed
    std::deque<std::optional<std::pair<Single, Single>>> moveDrops;  // dropped Left/Top in twips
    std::deque<std::int32_t> shellResults;                           // default 42
    // Runs inside each modal loop (message box, prompt, pop-up menu, window move),
    // as what happens while the user takes their time there (advance the clock, ...).
    std::function<void()> whileModal;
    ScreenMetrics metrics;
    // The monitors, in twips; none: the one of metrics, at 0,0.
    std::vector<Monitor> monitorList;
    std::optional<std::string> clipboard;  // nothing: no text on the clipboard
    bool clipboardOwnerHung = false;       // reads find an owner that does not answer
    bool trayAvailable = true;
    std::set<std::string> files;  // the files there are, for fileExists: none by default

    // The notification icons now shown.
    std::map<TrayIconKey, TrayIcon> trayIcons;
    // Presses the program's icon as the user would; false when no icon takes presses.
    bool pressTrayIcon(TrayPress press);

    // The folder the program watches (only one that exists), and its changes:
    // changeWatchedFolder runs what the program gave, as a desktop does once a burst of
    // changes has been quiet; false when no folder is watched.
    file_system::Path watchedFolder;
    bool changeWatchedFolder();

    // Timers: advance the clock, running due ticks in time order.
    void advance(int milliseconds);
    long now() const { return now_; }

    // Backend
    void createWindow(Form& form) override;
    void destroyWindow(Form& form) override;
    void windowChanged(Form& form, Change what) override;
    void controlChanged(Control& control, Change what) override;
    void refresh(Form& form) override;
    void messageBox(const std::string& text, const std::string& caption) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    std::optional<std::size_t> popupMenu(Form& form, const Menu& menu,
                                         const Control* anchor) override;
    std::optional<std::pair<Single, Single>> moveLoop(Form& form) override;
    ClipboardText clipboardText() override;
    void clipboardClear() override;
    void clipboardSetText(const std::string& text) override;
    std::int32_t shellExecute(const std::string& verb, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              std::int32_t showCommand) override;
    bool showTrayIcon(TrayIconKey key, const Picture* picture, const std::string& tip,
                      TrayPressHandler onPress) override;
    bool removeTrayIcon(TrayIconKey key) override;
    ScreenMetrics screen() override { return metrics; }
    std::vector<Monitor> monitors(const Form& form) override {
        return monitorList.empty() ? Backend::monitors(form) : monitorList;
    }
    bool fileExists(const std::string& path) const override { return files.count(path) != 0; }
    bool watchFolder(const file_system::Path& folder, std::function<void()> changed) override;
    void end() override;

private:
    struct Armed {
        Timer* timer;
        Form* owner;  // kept apart: the timer may be gone when its window is destroyed
        long due;
    };
    void modalWait();
    std::vector<Armed> timers_;
    std::function<void()> folderChanged_;
    long now_ = 0;
};

}  // namespace platform
