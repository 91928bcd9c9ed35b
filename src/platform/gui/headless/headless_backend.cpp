#include "platform/gui/headless/headless_backend.h"

#include <algorithm>

#include "platform/forms/runtime.h"
#include "platform/store/file_system.h"

namespace platform {

void HeadlessBackend::createWindow(Form& form) {
    log.push_back("load " + form.name());
}

void HeadlessBackend::destroyWindow(Form& form) {
    log.push_back("unload " + form.name());
    std::erase_if(timers_, [&](const Armed& a) { return a.owner == &form; });
}

void HeadlessBackend::windowChanged(Form& form, Change what) {
    switch (what) {
        case Change::Visible:
            log.push_back((form.Visible() ? "show " : "hide ") + form.name());
            break;
        case Change::Topmost:
            log.push_back("topmost " + form.name() + (form.topmost() ? " 1" : " 0"));
            break;
        case Change::Docking:
            log.push_back("docked " + form.name() + (form.dockedAtTop() ? " 1" : " 0"));
            break;
        default: break;
    }
}

void HeadlessBackend::controlChanged(Control& control, Change what) {
    if (what != Change::Timer) return;
    auto& t = static_cast<Timer&>(control);
    std::erase_if(timers_, [&](const Armed& a) { return a.timer == &t; });
    if (t.isEnabled() && t.Interval() > 0 && t.owner().loaded())
        timers_.push_back({&t, &t.owner(), now_ + t.Interval()});
}

void HeadlessBackend::refresh(Form& form) {
    ++refreshes;
    log.push_back("refresh " + form.name());
}

void HeadlessBackend::advance(int milliseconds) {
    const long until = now_ + milliseconds;
    for (;;) {
        auto next = std::min_element(timers_.begin(), timers_.end(),
                                     [](const Armed& a, const Armed& b) { return a.due < b.due; });
        if (next == timers_.end() || next->due > until) break;
        now_ = next->due;
        Timer* t = next->timer;
        next->due += t->Interval();
        t->Tick();  // may disarm timers or unload the form
    }
    now_ = until;
}

void HeadlessBackend::modalWait() {
    if (whileModal) whileModal();
}

void HeadlessBackend::messageBox(const std::string& text, const std::string& caption) {
    messages.push_back(text);
    captions.push_back(caption);
    modalWait();
}

std::optional<std::string> HeadlessBackend::inputBox(const std::string& prompt,
                                                     const std::string& title, const std::string&) {
    prompts.emplace_back(prompt, title);
    modalWait();
    if (inputAnswers.empty()) return std::nullopt;
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

std::optional<std::size_t> HeadlessBackend::popupMenu(Form&, const Menu& menu,
                                                      const Control* anchor) {
    menusOpened.push_back(menu.name);
    menuAnchors.push_back(anchor ? anchor->name() : std::string());
    modalWait();
    if (menuChoices.empty()) return std::nullopt;
    auto choice = menuChoices.front();
    menuChoices.pop_front();
    if (!choice) return std::nullopt;
    for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].name == *choice) return i;
    return std::nullopt;
}

std::optional<std::pair<Single, Single>> HeadlessBackend::moveLoop(Form& form) {
    log.push_back("move " + form.name());
    modalWait();
    if (moveDrops.empty()) return std::nullopt;
    auto drop = moveDrops.front();
    moveDrops.pop_front();
    return drop;
}

ClipboardText HeadlessBackend::clipboardText() {
    if (clipboardOwnerHung) return {ClipboardStatus::NoAnswer, {}};
    if (!clipboard) return {ClipboardStatus::Empty, {}};
    return {ClipboardStatus::Text, *clipboard};
}
void HeadlessBackend::clipboardClear() {
    clipboard.reset();
}
void HeadlessBackend::clipboardSetText(const std::string& text) {
    clipboard = text;
}

std::int32_t HeadlessBackend::shellExecute(const std::string& verb, const std::string& file,
                                           const std::string& parameters,
                                           const std::string& directory, std::int32_t showCommand) {
    shellCalls.push_back({verb, file, parameters, directory, showCommand});
    if (shellResults.empty()) return 42;
    auto r = shellResults.front();
    shellResults.pop_front();
    return r;
}

bool HeadlessBackend::showTrayIcon(TrayIconKey key, const Picture* picture, const std::string& tip,
                                   TrayPressHandler onPress) {
    log.push_back("icon add");
    if (!trayAvailable || trayIcons.count(key)) return false;
    trayIcons[key] = {picture, tip, std::move(onPress)};
    return true;
}

bool HeadlessBackend::removeTrayIcon(TrayIconKey key) {
    log.push_back("icon delete");
    return trayIcons.erase(key) > 0;
}

bool HeadlessBackend::pressTrayIcon(TrayPress press) {
    if (trayIcons.empty() || !trayIcons.begin()->second.onPress) return false;
    // A copy: the press may remove the icon.
    const TrayPressHandler onPress = trayIcons.begin()->second.onPress;
    onPress(press);
    return true;
}

void HeadlessBackend::end() {
    endCalled = true;
    timers_.clear();
    log.push_back("end");
}

bool HeadlessBackend::watchFolder(const file_system::Path& folder, std::function<void()> changed) {
    // As the desktops: a folder that is not there cannot be watched.
    if (file_system::lookAt(folder).kind != file_system::Kind::Folder) return false;
    watchedFolder = folder;
    folderChanged_ = std::move(changed);
    return true;
}

bool HeadlessBackend::changeWatchedFolder() {
    if (!folderChanged_) return false;
    folderChanged_();
    return true;
}

}  // namespace platform
