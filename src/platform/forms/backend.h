// What a backend provides to the runtime: native windows that mirror the
// runtime's state, and the desktop's services.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/monitors.h"
#include "platform/forms/picture.h"
#include "platform/store/path.h"

namespace platform {

struct ScreenMetrics {
    int widthPixels = 1280;
    int heightPixels = 1024;
    Single twipsPerPixelX = 15;
    Single twipsPerPixelY = 15;
};

// What a read of the clipboard's text found.
enum class ClipboardStatus {
    Text,      // text, possibly empty
    Empty,     // no text on the clipboard
    NoAnswer,  // the program holding the clipboard did not answer in time
};
struct ClipboardText {
    ClipboardStatus status = ClipboardStatus::Empty;
    std::string text;
};

// A press on a notification icon.
enum class TrayPress { Left, Right, Middle, DoubleClick };

// Names one notification icon of the program.
using TrayIconKey = std::uint64_t;

// A press on the icon.
using TrayPressHandler = std::function<void(TrayPress press)>;

class Backend {
public:
    virtual ~Backend() = default;

    // Native windows. create runs when a form has loaded its design; destroy on unload.
    virtual void createWindow(Form& form) = 0;
    virtual void destroyWindow(Form& form) = 0;
    virtual void windowChanged(Form& form, Change what) = 0;
    // Change::Timer: a timer's interval or enabled state changed (also at load and unload).
    virtual void controlChanged(Control& control, Change what) = 0;
    virtual void refresh(Form& form) = 0;

    // Modal interaction.
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;
    // The typed text, or nothing when cancelled.
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& initial) = 0;
    // Opens the menu at the pointer, or with an anchor at the anchor's selected row
    // (its top-left corner when nothing is selected); the index of the chosen item,
    // or nothing.
    virtual std::optional<std::size_t> popupMenu(Form& form, const Menu& menu,
                                                 const Control* anchor) = 0;
    // Moves the window with the pointer until the button is released; returns the
    // dropped position in twips. The runtime's modal loops (these four) pass on the
    // event loop's events, timer ticks among them.
    virtual std::optional<std::pair<Single, Single>> moveLoop(Form& form) = 0;

    // Services.
    // Gives up after about a second when the clipboard's owner does not answer.
    virtual ClipboardText clipboardText() = 0;
    virtual void clipboardClear() = 0;
    virtual void clipboardSetText(const std::string& text) = 0;
    // Asks the desktop to open a file or address; the shell's code (see shell_failures.h).
    // showCommand: how the opened program's window is shown (shell::Show...).
    virtual std::int32_t shellExecute(const std::string& verb, const std::string& file,
                                      const std::string& parameters, const std::string& directory,
                                      std::int32_t showCommand) = 0;
    // Whether the desktop itself tells the user when a shell open fails; when it does not,
    // the runtime does.
    virtual bool shellReportsFailures() const { return false; }
    // Shows an icon in the desktop's notification area, with a tip, reporting presses to
    // onPress (may be empty). With no notification area yet, the icon appears when one
    // starts. False when an icon of that key is already shown or none can be.
    virtual bool showTrayIcon(TrayIconKey key, const Picture* picture, const std::string& tip,
                              TrayPressHandler onPress) = 0;
    // Removes the icon; false when there is none of that key.
    virtual bool removeTrayIcon(TrayIconKey key) = 0;
    virtual ScreenMetrics screen() = 0;
    // The monitors, in twips, in the coordinates form's position is given in. By
    // default one monitor at 0,0 of the size screen() gives.
    virtual std::vector<Monitor> monitors(const Form& form);
    // Watches a folder: changed runs from the event loop once a burst of changes to the
    // files in it (made, written, renamed, removed) has been quiet for FolderQuietMs, or
    // at the latest a second after the burst began. One folder at a time: a new watch
    // replaces the last. False when the folder cannot be watched.
    static constexpr int FolderQuietMs = 250;
    virtual bool watchFolder(const file_system::Path& folder, std::function<void()> changed);
    // Whether a file the program looks for (its guide) is there.
    virtual bool fileExists(const std::string& path) const;
    // Ends the program: every window goes without running its handlers.
    virtual void end() = 0;
};

}  // namespace platform
