// Start at sign-in on Linux: an XDG autostart entry of ours in the user's autostart
// folder ($XDG_CONFIG_HOME/autostart), which every desktop that follows the XDG
// autostart rules starts at sign-in.
#include "platform/startup/autostart.h"
#include "platform/program_name.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/startup/autostart_entry.h"
#include "platform/store/file_system.h"

namespace platform::autostart {
namespace {

namespace os = platform::file_system;

os::Path autostartFolder() {
    return os::configFolder() / "autostart";
}

os::Path entryPath() {
    return autostartFolder() / std::string(kEntryName);
}

std::optional<std::string> realName(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
    return std::string(resolved);
}

// How the entry names this program: plainly "brevant" when that is the name the PATH
// finds for this very program (the installed one), else its absolute path.
std::optional<std::string> thisProgram() {
    std::optional<std::string> self = realName("/proc/self/exe");
    if (!self) return std::nullopt;
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder.front() != '/') continue;
        const std::string candidate = folder + "/" + std::string(kCommandName);
        if (::access(candidate.c_str(), X_OK) != 0) continue;
        // The first one found is the one a sign-in would start.
        return realName(candidate) == self ? std::optional<std::string>(kCommandName) : self;
    }
    return self;
}

std::optional<std::string> readEntryFile(os::SystemError& error) {
    os::Opened opened = os::openToRead(entryPath());
    error = opened.found.error;
    if (error != 0 || opened.found.kind == os::Kind::Missing) return std::nullopt;
    if (!opened.file.isOpen()) {
        error = EINVAL;
        return std::nullopt;
    }
    std::string text;
    error = os::readUpTo(opened.file, 1 << 20, text);
    if (error != 0) return std::nullopt;
    return text;
}

// Makes the folders down to the autostart folder where they are missing.
os::SystemError makeFolders() {
    const os::Path config = os::configFolder();
    for (const os::Path& folder : {config.parent(), config, autostartFolder()}) {
        if (os::lookAt(folder).kind == os::Kind::Folder) continue;
        if (const os::SystemError error = os::makeFolder(folder); error != 0) return error;
    }
    return 0;
}

// Writes the entry whole or not at all: a new file beside it, then one rename.
os::SystemError writeEntry(const std::string& text) {
    if (const os::SystemError error = makeFolders(); error != 0) return error;
    os::Created temporary =
        os::createUnique(autostartFolder() / "." PLATFORM_COMMAND_NAME "-autostart-XXXXXX");
    if (temporary.error != 0) return temporary.error;
    os::SystemError error = os::write(temporary.file, text);
    if (error == 0) error = os::flush(temporary.file);
    if (const os::SystemError closed = temporary.file.close(); error == 0) error = closed;
    if (error == 0) error = os::replaceWith(temporary.path, entryPath());
    if (error != 0) (void)os::remove(temporary.path);
    return error;
}

std::string where() {
    return entryPath().text();
}

}  // namespace

Status status() {
    Status status;
    status.where = where();
    os::SystemError error = 0;
    const std::optional<std::string> text = readEntryFile(error);
    if (!text) {
        if (error != 0) status.reason = "its entry cannot be read: " + os::describe(error);
        return status;
    }
    const EntryReading reading = readEntry(*text);
    if (reading.turnedOff) {
        status.reason = "turned off in the system's start-up settings";
        return status;
    }
    if (reading.program.find('/') != std::string::npos &&
        ::access(reading.program.c_str(), X_OK) != 0) {
        status.reason = "the program it starts, " + reading.program + ", is gone";
        return status;
    }
    status.on = true;
    return status;
}

Outcome turnOn() {
    Outcome outcome;
    outcome.where = where();
    const std::optional<std::string> program = thisProgram();
    if (!program) {
        outcome.reason = "this program's own file cannot be found";
        return outcome;
    }
    const std::optional<std::string> exec = execValue(*program);
    if (!exec) {
        outcome.reason = "the program's path holds a line break or another control character";
        return outcome;
    }
    if (const os::SystemError error = writeEntry(entryText(*exec)); error != 0) {
        outcome.reason = os::describe(error);
        return outcome;
    }
    outcome.done = true;
    return outcome;
}

Outcome turnOff(bool& wasOn) {
    Outcome outcome;
    outcome.where = where();
    const os::Found found = os::lookAt(entryPath());
    wasOn = found.kind != os::Kind::Missing;
    if (found.error != 0) {
        outcome.reason = os::describe(found.error);
        return outcome;
    }
    if (!wasOn) {
        outcome.done = true;
        return outcome;
    }
    if (const os::SystemError error = os::remove(entryPath()); error != 0) {
        outcome.reason = os::describe(error);
        return outcome;
    }
    outcome.done = true;
    return outcome;
}

}  // namespace platform::autostart
