// Interim: the settings store of the Windows build, in memory only, until the
// store's file operations are split from its parser so that a Windows version
// of them can be built. Reads what was written in this run; writes nothing.
#include <string>

#include "platform/settings_store.h"

namespace platform {

std::filesystem::path SettingsStore::defaultPath(std::string_view application) {
    return std::filesystem::path(std::string(application)) / (std::string(application) + ".conf");
}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

const std::filesystem::path& SettingsStore::path() const {
    return file_;
}

std::string SettingsStore::read(std::string_view section, std::string_view key) {
    auto folded = [](std::string_view s) {
        std::string f(s);
        for (char& c : f)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return f;
    };
    for (const PendingWrite& w : pending_)
        if (folded(w.section) == folded(section) && folded(w.key) == folded(key)) return w.value;
    return {};
}

void SettingsStore::write(std::string_view section, std::string_view key, std::string_view value) {
    for (PendingWrite& w : pending_)
        if (w.section == section && w.key == key) {
            w.value = value;
            return;
        }
    pending_.push_back({std::string(section), std::string(key), std::string(value)});
}

bool SettingsStore::hasPendingWrites() const {
    return false;
}

Status SettingsStore::commit() {
    return {};
}

}  // namespace platform
