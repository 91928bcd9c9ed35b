#include "platform/store/settings_store.h"
#include "platform/program_name.h"

#include <exception>
#include <utility>

#include "platform/store/file_system.h"
#include "platform/store/ini_codec.h"
#include "platform/store/store_file.h"

namespace platform {

namespace {

std::string pendingId(std::string_view section, std::string_view key) {
    return std::to_string(section.size()) + ':' + ini::fold(section) + ini::fold(key);
}

}  // namespace

file_system::Path SettingsStore::defaultPath(std::string_view application) {
    return store_file::defaultPath(application);
}

SettingsStore::SettingsStore(file_system::Path file) : file_(std::move(file)) {}

const file_system::Path& SettingsStore::path() const {
    return file_;
}

void SettingsStore::ensureLoaded() {
    if (loaded_) return;
    std::string data;
    Result<store_file::Contents> contents = store_file::read(file_);
    if (contents) {
        data = std::move(contents.value().data);
    } else if (!firstReadDone_) {
        readProblem_ = contents.error();
    }
    firstReadDone_ = true;
    lastText_ = data;
    document_ = ini::Document::parse(std::move(data));
    for (const PendingWrite& w : pending_) document_.set(w.section, w.key, w.value);
    loaded_ = true;
}

std::string SettingsStore::read(std::string_view section, std::string_view key) {
    ensureLoaded();
    const std::string* value = document_.find(section, key);
    return value != nullptr ? *value : std::string();
}

void SettingsStore::write(std::string_view section, std::string_view key, std::string_view value) {
    const auto [it, added] = pendingIndex_.try_emplace(pendingId(section, key), pending_.size());
    if (added) {
        pending_.push_back({std::string(section), std::string(key), std::string(value)});
    } else {
        pending_[it->second].key = key;
        pending_[it->second].value = value;
    }
    if (loaded_) document_.set(section, key, value);
}

bool SettingsStore::hasPendingWrites() const {
    return !pending_.empty();
}

std::optional<Error> SettingsStore::takeReadProblem() {
    if (!readProblem_ || readProblemTaken_) return std::nullopt;
    readProblemTaken_ = true;
    return readProblem_;
}

Status SettingsStore::commit() {
    if (pending_.empty()) return {};
    // Whatever happens, these writes are done with: a failed save is not retried behind
    // the user's back by a later, unrelated command.
    const std::vector<PendingWrite> pending = std::move(pending_);
    pending_.clear();
    pendingIndex_.clear();
    firstReadDone_ = true;
    try {
        if (readProblem_) {
            loaded_ = false;
            return Status::fail(err::DeviceIOError,
                                readProblem_->description +
                                    " when the program started, so its settings were never "
                                    "read, and saving would replace them");
        }
        // Merge into the file as it is now, so changes made by others since it was read survive.
        Result<store_file::Contents> contents = store_file::read(file_);
        if (!contents) {
            loaded_ = false;
            return contents.error();
        }
        const bool existed = contents.value().exists;
        std::string before = std::move(contents.value().data);
        ini::Document merged = ini::Document::parse(before);
        for (const PendingWrite& w : pending) merged.set(w.section, w.key, w.value);
        std::string text = merged.serialize();
        // Never a file that a start refuses to read: the list in it would be lost.
        if (text.size() > store_file::MaxSize) {
            loaded_ = false;
            return Status::fail(err::DeviceIOError,
                                "the settings would make " + file_.text() + " larger than " +
                                    std::to_string(store_file::MaxSize >> 20) +
                                    " MB, more than " PLATFORM_PROGRAM_NAME " reads at start");
        }
        // A file that already says this is left alone: in a synced folder a new version
        // of the same text would only travel, and meet another machine's save.
        if (existed && text == before) {
            lastText_ = std::move(text);
            document_ = std::move(merged);
            loaded_ = true;
            return {};
        }
        if (Status status = store_file::replace(file_, text); !status.ok()) {
            loaded_ = false;  // what is in memory again comes from the file as it is
            return status;
        }
        lastText_ = std::move(text);
        document_ = std::move(merged);
        loaded_ = true;
        return {};
    } catch (const std::exception& e) {
        loaded_ = false;
        document_ = ini::Document{};
        return Status::fail(err::DeviceIOError, std::string("Not enough memory to save ") +
                                                    file_.text() + " (" + e.what() + ")");
    }
}

SettingsStore::Reload SettingsStore::reload(std::string_view section) {
    Result<store_file::Contents> contents = store_file::read(file_);
    if (!contents || !contents.value().exists) return Reload::NotReady;
    std::string& data = contents.value().data;
    if (loaded_ && data == lastText_) return Reload::Unchanged;
    if (data.empty() || (data.back() != '\n' && data.back() != '\r')) return Reload::NotReady;
    ini::Document document = ini::Document::parse(data);
    if (!document.hasSection(section)) return Reload::NotReady;
    lastText_ = std::move(data);
    document_ = std::move(document);
    for (const PendingWrite& w : pending_) document_.set(w.section, w.key, w.value);
    loaded_ = true;
    firstReadDone_ = true;
    // Its settings have been seen now: a save no longer loses them.
    readProblem_.reset();
    return Reload::Changed;
}

void SettingsStore::removeLeftovers() {
    store_file::removeLeftovers(file_);
}

}  // namespace platform
