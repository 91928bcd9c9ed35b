// The desktop backend on the plain Win32 API: mirrors the runtime's windows
// into native windows (form_window.h, controls.h), turns native input into
// events, and provides the services, each in its own file.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms/backend.h"

namespace platform::gui::win32 {

class FolderWatch;
class FormWindow;
class Host;
class Timers;
class TrayIcons;

class Win32Backend : public Backend {
public:
    Win32Backend();
    ~Win32Backend() override;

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

    Host& host() { return *host_; }

private:
    FormWindow* windowOf(Form& form) const;

    std::unique_ptr<Host> host_;
    std::unique_ptr<Timers> timers_;
    std::unique_ptr<TrayIcons> tray_;
    std::vector<std::unique_ptr<FormWindow>> windows_;
    std::unique_ptr<FolderWatch> folderWatch_;  // before the host it posts to goes
};

}  // namespace platform::gui::win32
