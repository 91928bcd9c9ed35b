// The desktop backend on Qt Widgets: mirrors the runtime's windows into
// native widgets, turns native input into events, and provides the services.
#pragma once

#include <map>
#include <memory>

#include "platform/forms/backend.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/tray.h"
#include "platform/os/posix/desktop_opener.h"

class QObject;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace platform {

class QtFolderWatch;

class QtBackend : public Backend {
public:
    QtBackend();
    ~QtBackend() override;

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
    ScreenMetrics screen() override;
    std::vector<Monitor> monitors(const Form& form) override;
    bool watchFolder(const file_system::Path& folder, std::function<void()> changed) override;
    void end() override;

    // The program's notification icon, if one is shown.
    const QSystemTrayIcon* trayIcon() const;

private:
    // Reaps the openers that have ended and tells the user of those that failed.
    void collectOpeners();

    DesktopOpener opener_;
    QTimer* openerPoll_ = nullptr;  // where the system cannot tell when an opener ends
    TrayIcons tray_;
    std::unique_ptr<QObject> firstFrameWatch_;  // the icons appear after the first frame
    std::unique_ptr<QObject> screenWatch_;      // tells the runtime of changed monitors
    std::map<Control*, QTimer*> timers_;
    std::unique_ptr<QtFolderWatch> folderWatch_;
};

}  // namespace platform
