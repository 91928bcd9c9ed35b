// The desktop backend on Qt Widgets: mirrors the runtime's windows into
// native widgets, turns native input into events, and provides the services.
#pragma once

#include <map>
#include <memory>

#include "platform/backend.h"
#include "platform/desktop_opener.h"

class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace platform {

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
    std::string clipboardText() override;
    void clipboardClear() override;
    void clipboardSetText(const std::string& text) override;
    std::int32_t shellExecute(const std::string& verb, const std::string& file,
                              const std::string& parameters, const std::string& directory,
                              std::int32_t showCommand) override;
    bool notifyIcon(std::uint32_t message, const NOTIFYICONDATA& record) override;
    ScreenMetrics screen() override;
    void end() override;

    // The notification icon added with this owner and id, if any.
    const QSystemTrayIcon* trayIcon(Handle owner, std::uint32_t id) const;

private:
    // Reaps the openers that have ended and tells the user of those that failed.
    void collectOpeners();
    // Watches the notification area while no window is shown.
    void watchTrayHost();

    DesktopOpener opener_;
    QTimer* openerPoll_ = nullptr;  // where the system cannot tell when an opener ends
    QTimer* trayWatch_ = nullptr;   // runs only while no window is shown
    bool trayReachable_ = true;
    std::map<std::pair<Handle, std::uint32_t>, std::unique_ptr<QSystemTrayIcon>> icons_;
    std::map<Control*, QTimer*> timers_;
};

// Pixels from twips and back, at the screen's twips per pixel.
int toPixels(Single twips);
Single toTwips(int pixels);

}  // namespace platform
