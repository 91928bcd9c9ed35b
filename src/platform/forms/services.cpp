#include "platform/forms/services.h"

#include <cmath>

#include "platform/forms/runtime.h"
#include "platform/startup/help_location.h"

namespace platform {

void MsgBox(const std::string& text) {
    auto& rt = Runtime::current();
    if (rt.ended()) return;
    Runtime::ModalLoop waiting(rt);
    rt.backend().messageBox(text, rt.app().title);
}

std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& initial) {
    auto& rt = Runtime::current();
    if (rt.ended()) return {};
    Runtime::ModalLoop waiting(rt);
    return rt.backend().inputBox(prompt, title, initial).value_or(std::string());
}

namespace Clipboard {
std::string GetText() {
    return Read().text;
}
ClipboardText Read() {
    return Runtime::current().backend().clipboardText();
}
void Clear() {
    Runtime::current().backend().clipboardClear();
}
void SetText(const std::string& text) {
    Runtime::current().backend().clipboardSetText(text);
}
}  // namespace Clipboard

namespace Screen {
Single Width() {
    auto m = Runtime::current().backend().screen();
    return static_cast<Single>(m.widthPixels) * m.twipsPerPixelX;
}
Single Height() {
    auto m = Runtime::current().backend().screen();
    return static_cast<Single>(m.heightPixels) * m.twipsPerPixelY;
}
Single TwipsPerPixelX() {
    return Runtime::current().backend().screen().twipsPerPixelX;
}
Single TwipsPerPixelY() {
    return Runtime::current().backend().screen().twipsPerPixelY;
}
std::vector<Monitor> Monitors(const Form& form) {
    return Runtime::current().backend().monitors(form);
}
Monitor MonitorOf(const Form& form) {
    const std::vector<Monitor> all = Monitors(form);
    if (all.empty()) return Monitor{};
    return all[monitorIndexAt(all, form.peekLeft(), form.peekTop(), form.peekWidth(),
                              form.peekHeight())];
}
Monitor MonitorOf(const Form& form, const Form& placing) {
    const Monitor on = MonitorOf(form);
    for (const Monitor& m : Monitors(placing))
        if (m.name == on.name) return m;
    return on;
}
Monitor PrimaryMonitor(const Form& form) {
    const std::vector<Monitor> all = Monitors(form);
    return all.empty() ? Monitor{} : all[primaryIndex(all)];
}
}  // namespace Screen

namespace App {
std::string Title() {
    return Runtime::current().app().title;
}
int Major() {
    return Runtime::current().app().major;
}
int Minor() {
    return Runtime::current().app().minor;
}
int Revision() {
    return Runtime::current().app().revision;
}
std::string Path() {
    return Runtime::current().app().path;
}
std::string EXEName() {
    return Runtime::current().app().exeName;
}
std::string HelpPath() {
    auto& rt = Runtime::current();
    return help::locate(rt.app().path,
                        [&](const std::string& place) { return rt.backend().fileExists(place); });
}
std::string HelpFile() {
    return Runtime::current().helpFile();
}
void setHelpFile(std::string path) {
    Runtime::current().helpFile() = std::move(path);
}
}  // namespace App

Single Rnd() {
    return Runtime::current().nextRandom();
}

int RandomIndex(Single r, int count) {
    // Worked in double precision: in single precision the largest r below 1, times 8,
    // plus 1, would round up to 9.
    return static_cast<int>(std::floor(static_cast<double>(r) * count + 1.0));
}

std::string GetSetting(const std::string& application, const std::string& section,
                       const std::string& key) {
    return Runtime::current().store(application).read(section, key);
}

void SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                 const std::string& value) {
    auto& rt = Runtime::current();
    rt.store(application).write(section, key, value);
    // Outside any handler there is no command to wait for.
    if (!rt.inHandler()) rt.commitStores();
}

bool FollowSettings(const std::string& application, std::function<void()> changed) {
    return Runtime::current().followStore(application, std::move(changed));
}

SettingsStore::Reload ReloadSettings(const std::string& application, const std::string& section) {
    return Runtime::current().store(application).reload(section);
}

bool CommitSettings(const std::string& application) {
    auto& rt = Runtime::current();
    return rt.commitStore(rt.store(application));
}

file_system::Path SettingsFile(const std::string& application) {
    return Runtime::current().store(application).path();
}

void OnTrayHostLost(std::function<void()> handler) {
    Runtime::current().onTrayHostLost = std::move(handler);
}

void OnScreensChanged(std::function<void()> handler) {
    Runtime::current().onScreensChanged = std::move(handler);
}

void End() {
    Runtime::current().end();
}

}  // namespace platform
