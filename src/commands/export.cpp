// --export FILE ("-": standard output): the list the user sees -- of the running
// Brevant, rows not saved included, or the saved one when none runs (none is
// started) -- written as a bookmark file that browsers import
// (bookmarks/bookmark_file.h), whole or not at all.
#include <chrono>

#include "bookmarks/bookmark_file.h"
#include "bookmarks/saved_list.h"
#include "commands/commands.h"
#include "platform/startup/start_up.h"
#include "platform/store/file_system.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_file.h"

namespace commands {
namespace {

namespace os = platform::file_system;
using platform::channel::Reply;
using platform::channel::Request;

// The running Brevant's answer to a request for its rows, one a line.
constexpr std::string_view kRows = "rows";

std::vector<std::string> splitRows(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        rows.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return rows;
}

std::string joinRows(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// The saved list, read from the store while this start holds it. False, after saying
// why, when the store cannot be read.
bool readSavedRows(const platform::Start& start, std::vector<std::string>& rows) {
    platform::SettingsStore store(start.store);
    rows = bookmarks::storedRows(store);
    if (const std::optional<platform::Error> problem = store.takeReadProblem()) {
        start.voice.complain("brevant: the list cannot be read: " + problem->description +
                             "; nothing was written.");
        return false;
    }
    return true;
}

// Why the file cannot be written, before anything is: "" when it can.
std::string refusal(const os::Path& path, const os::Path& store) {
    switch (platform::store_file::ownership(store, path)) {
        case platform::store_file::Owned::Store: return "it is the file Brevant keeps its list in";
        case platform::store_file::Owned::Beside:
            return "it is a file Brevant keeps beside its list";
        case platform::store_file::Owned::No: break;
    }
    const os::Found found = os::lookAt(path);
    const bool missing =
        found.error == 0 ? found.kind == os::Kind::Missing : os::nothingThere(found.error);
    if (found.error == 0 && found.kind == os::Kind::Folder) return "it is a folder";
    if (!missing && !(found.error == 0 && found.kind == os::Kind::File))
        return "it is not a regular file";
    const os::Path folder = os::absolute(path).parent();
    if (os::lookAt(folder).kind != os::Kind::Folder) return "there is no folder " + folder.text();
    return "";
}

int exportTo(const CommandLine& line, const platform::Start& start) {
    const std::string& name = line.texts.front();
    const bool toOutput = name == "-";
    const os::Path path = os::Path::fromText(name);
    if (!toOutput) {
        if (const std::string why = refusal(path, start.store); !why.empty()) {
            start.voice.complain("brevant: cannot export to " + name + ": " + why +
                                 "; nothing was written.");
            return 1;
        }
    }
    std::vector<std::string> rows;
    platform::HandedOver handed =
        platform::handOver({Request{std::string(exportFile.request.verb), {}}}, start, false);
    switch (handed.result) {
        case platform::HandedOver::Result::Failed:
            return tellUnreached(handed.unreached, "nothing was written", start.voice);
        case platform::HandedOver::Result::NoneRunning:
            if (!readSavedRows(start, rows)) return 1;
            handed.held.reset();
            break;
        case platform::HandedOver::Result::Answered:
            if (!understood(exportFile, handed.replies.front()) ||
                handed.replies.front().word != kRows) {
                start.voice.complain(
                    "brevant: the running Brevant did not understand the request; nothing was "
                    "written.");
                return 1;
            }
            rows = splitRows(*handed.replies.front().body);
            break;
    }
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const std::string file = bookmarks::writeBookmarkFile(rows, now);
    std::size_t written = 0;
    std::size_t leftOut = 0;
    for (const std::string& row : rows) {
        if (row.empty()) continue;
        ++(bookmarks::exportedAddress(row) ? written : leftOut);
    }
    const std::string what =
        std::to_string(written) + (written == 1 ? " address to " : " addresses to ") +
        (toOutput ? std::string("standard output") : name) + " as a bookmark file" +
        (leftOut == 0 ? std::string()
                      : "; " + std::to_string(leftOut) + (leftOut == 1 ? " row" : " rows") +
                            " left out (not an address)") +
        ".";
    if (toOutput) {
        if (!start.voice.writeOutput || !start.voice.writeOutput(file)) {
            start.voice.complain(
                "brevant: standard output cannot be written; nothing was written.");
            return 1;
        }
        start.voice.complain("Exported " + what);
        return 0;
    }
    if (const platform::Status replaced = platform::store_file::replace(path, file);
        !replaced.ok()) {
        start.voice.complain("brevant: cannot export to " + name + ": " +
                             replaced.error().description + "; nothing was written.");
        return 1;
    }
    start.voice.say("Exported " + what);
    return 0;
}

std::string checkFile(const CommandLine& line) {
    return line.texts.front().empty() ? "--export needs a file to write" : "";
}

Reply answerRows(const std::string&, std::vector<std::string>& rows) {
    return {std::string(kRows), joinRows(rows)};
}

}  // namespace

const Command exportFile{
    .longName = "--export",
    .value = "FILE",
    .missing = "--export needs a file to write (\"-\" for standard output)",
    .help = {{"--export FILE",
              "write the list (of the running Brevant, rows not saved included; else the "
              "saved one) as a bookmark file that browsers import"}},
    .check = checkFile,
    .run = exportTo,
    .request = {.verb = "rows", .answerBody = true, .answer = answerRows},
};

}  // namespace commands
