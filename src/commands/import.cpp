// --import FILE ("-": standard input): a browser's bookmark file, or a list of
// addresses, read here (bookmarks/bookmark_file.h); its openable addresses go to the
// running Brevant in one request, starting one when none runs. That one adds them in
// one step as drops would (bookmarks/bookmark_import.h), saves nothing and answers
// with the counts; the start prints the one line that tells them.
#include <charconv>
#include <chrono>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_import.h"
#include "commands/commands.h"
#include "commands/import_browser.h"
#include "platform/startup/start_up.h"
#include "platform/store/file_system.h"

namespace commands {
namespace {

namespace os = platform::file_system;
using platform::channel::Reply;
using platform::channel::Request;

// The running Brevant's answer to an import: the counts of what it took.
constexpr std::string_view kImported = "imported";

constexpr const char* kTooLarge = "it is larger than 64 MB";

// The file's bytes, or why they cannot be read (a clause).
struct Bytes {
    std::string data;
    std::string problem;
};

// Reads the file into bytes.data, up to one byte past the limit: room for its size
// first, then whatever it grew by, or all of what is not a regular file (a pipe: as
// its writer gives it).
void readWithin(const os::Path& path, std::uintmax_t size, Bytes& bytes) {
    os::File file = os::openAnyToRead(path);
    if (!file.isOpen()) {
        bytes.problem = "it cannot be opened";
        return;
    }
    bytes.data.reserve(static_cast<std::size_t>(size));
    if (os::readUpTo(file, bookmarks::MaxBookmarkFileBytes, bytes.data) != 0)
        bytes.problem = "it cannot be read";
    else if (bytes.data.size() > bookmarks::MaxBookmarkFileBytes)
        bytes.problem = kTooLarge;
    if (!bytes.problem.empty()) bytes.data.clear();
}

Bytes readFile(const std::string& name, const platform::Start& start) {
    Bytes bytes;
    if (name == "-") {
        std::optional<std::string> input =
            start.voice.readInput ? start.voice.readInput(bookmarks::MaxBookmarkFileBytes + 1)
                                  : std::nullopt;
        if (!input)
            bytes.problem = "standard input cannot be read";
        else if (input->size() > bookmarks::MaxBookmarkFileBytes)
            bytes.problem = kTooLarge;
        else
            bytes.data = std::move(*input);
        return bytes;
    }
    const os::Path path = os::Path::fromText(name);
    const os::Found found = os::lookAt(path);
    const bool known = found.error == 0;
    if (known ? found.kind == os::Kind::Missing : os::nothingThere(found.error)) {
        bytes.problem = "there is no such file";
    } else if (known && found.kind == os::Kind::Folder) {
        bytes.problem = "it is a folder";
    } else if (known && found.kind == os::Kind::File &&
               found.size > bookmarks::MaxBookmarkFileBytes) {
        bytes.problem = kTooLarge;
    } else {
        readWithin(path, known && found.kind == os::Kind::File ? found.size : 0, bytes);
    }
    return bytes;
}

// The counts the running Brevant answers: added, already in the list, did not fit, not
// openable, the list's capacity, and repeats within the file (last: a Brevant of an
// earlier version leaves it out).
std::string countsText(const bookmarks::ImportPlan& plan, int capacity) {
    return std::to_string(plan.added) + " " + std::to_string(plan.alreadyInList) + " " +
           std::to_string(plan.didNotFit) + " " + std::to_string(plan.notOpenable) + " " +
           std::to_string(capacity) + " " + std::to_string(plan.repeated);
}

bool readCounts(const std::string& text, bookmarks::ImportPlan& plan, int& capacity) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    const auto skipBlanks = [&] {
        while (at != end && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) ++at;
    };
    for (int* count :
         {&plan.added, &plan.alreadyInList, &plan.didNotFit, &plan.notOpenable, &capacity}) {
        skipBlanks();
        const std::from_chars_result read = std::from_chars(at, end, *count);
        if (read.ec != std::errc()) return false;
        at = read.ptr;
    }
    skipBlanks();
    return at == end || std::from_chars(at, end, plan.repeated).ec == std::errc();
}

int importFrom(const CommandLine& line, const platform::Start& start) {
    const std::string& name = line.texts.front();
    const std::string shown = name == "-" ? "standard input" : name;
    // A browser's name or its own bookmark data (import_browser.h), else a bookmark file.
    BrowserImport browser = importBrowserByName(name, line.qualifier);
    Bytes bytes;
    if (browser.outcome == BrowserImport::Outcome::NotBrowserData) {
        bytes = readFile(name, start);
        if (bytes.problem.empty()) browser = importBrowserBytes(bytes.data, line.qualifier);
    }
    if (bytes.problem.empty() && browser.outcome == BrowserImport::Outcome::Failed)
        bytes.problem = browser.problem;
    if (bytes.problem.empty() && browser.outcome == BrowserImport::Outcome::NotBrowserData &&
        line.qualifier)
        bytes.problem =
            "--folder picks a folder of a browser's own bookmarks (firefox, "
            "chromium, places.sqlite, Bookmarks), and this is not one";
    if (!bytes.problem.empty()) {
        start.voice.complain("brevant: cannot import " + shown + ": " + bytes.problem +
                             "; nothing was added.");
        return 2;
    }
    const bookmarks::ImportedAddresses imported = browser.outcome == BrowserImport::Outcome::Read
                                                      ? std::move(browser.imported)
                                                      : bookmarks::readBookmarkFile(bytes.data);
    if (imported.kind == bookmarks::BookmarkFileKind::NotText) {
        start.voice.complain("brevant: cannot import " + shown +
                             ": it is neither a bookmark file nor a list of addresses (not "
                             "text); nothing was added.");
        return 2;
    }
    bookmarks::ImportPlan plan;
    int capacity = bookmarks::Capacity;
    bool intoSavedList = false;
    if (!imported.addresses.empty()) {
        // One address a line: a line break inside one is dropped, as a drop drops it.
        std::string body;
        for (const std::string& address : imported.addresses) {
            for (const char c : address)
                if (c != '\n' && c != '\r') body += c;
            body += '\n';
        }
        if (body.size() > importFile.request.longest) {
            start.voice.complain("brevant: cannot import " + shown +
                                 ": it holds more than 16 MB of addresses; nothing was added.");
            return 2;
        }
        const Handed handed =
            handOverOrSave({Request{std::string(importFile.request.verb), std::move(body)}}, start);
        if (handed.over.result != platform::HandedOver::Result::Answered)
            return tellNotDone(handed, "nothing was added", start.voice);
        intoSavedList = handed.intoSavedList;
        const Reply& reply = handed.over.replies.front();
        if (!understood(importFile, reply) || reply.word != kImported ||
            !readCounts(*reply.body, plan, capacity)) {
            start.voice.complain("brevant: the Brevant running with " + start.store.text() +
                                 " did not understand the request; nothing changed.");
            return 1;
        }
    }
    plan.notOpenable += imported.notOpenable;
    plan.tooLong += imported.tooLong;
    std::string summary = bookmarks::importSummary(plan, capacity, intoSavedList);
    if (!browser.source.empty()) summary = "From " + browser.source + ": " + summary;
    // The line is the command's answer, whatever the status: on standard output.
    start.voice.say(summary);
    return plan.didNotFit > 0 || imported.addresses.empty() ? 1 : 0;
}

std::string checkFile(const CommandLine& line) {
    return line.texts.front().empty() ? "--import needs a file to import" : "";
}

Reply answerImport(const std::string& addresses, std::vector<std::string>& rows) {
    bookmarks::ImportedAddresses imported;
    std::size_t start = 0;
    while (start < addresses.size()) {
        std::size_t end = addresses.find('\n', start);
        if (end == std::string::npos) end = addresses.size();
        imported.addresses.emplace_back(addresses, start, end - start);
        start = end + 1;
    }
    const bookmarks::ImportPlan plan = bookmarks::planImport(rows, bookmarks::Capacity, imported);
    rows.insert(rows.end(), plan.rows.begin(), plan.rows.end());
    return {std::string(kImported), countsText(plan, bookmarks::Capacity)};
}

}  // namespace

const Command importFile{
    .longName = "--import",
    .value = "FILE",
    .qualifier = "--folder",
    .missing = "--import needs a file to import (\"-\" for standard input)",
    .help = {{"--import FILE",
              "add the addresses of a browser's bookmark file (bookmarks.html, Chromium's "
              "Bookmarks, Firefox's places.sqlite), or of a list of addresses one a line, to the "
              "running Brevant's list as drops would; nothing is saved until \"Save List\""},
             {"--import BROWSER [--folder NAME]",
              "the same from the bookmarks of the default profile of BROWSER (firefox, chromium, "
              "chrome, edge or brave): the toolbar first, then the menu and the other bookmarks; "
              "--folder takes one folder alone, such as Toolbar or Menu/Work"}},
    .check = checkFile,
    .run = importFrom,
    .request = {.verb = "import",
                .body = true,
                .answerBody = true,
                .longest = 16 * 1024 * 1024,
                .answer = answerImport},
};

}  // namespace commands
