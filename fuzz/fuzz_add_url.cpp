// Fuzzes adding a text to the bookmark list, the compact form of an entry and
// its expansion, and reading dropped data as text.
//
// Input: the first byte sets how many rows the list holds before the add (0 to
// 61, as many as a store can load); the rest is the text added. The same rest
// is also read as the formats of a drop: a MIME type ended by a NUL byte, one
// byte with the length of the content, the content; again and again.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_list.h"
#include "launchbar/launchbar_window.h"
#include "platform/forms/dataobject.h"
#include "support/headless_program.h"

namespace {

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

std::string withoutLineBreaks(std::string s) {
    std::erase(s, '\r');
    std::erase(s, '\n');
    return s;
}

std::string trimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The program, started once on the headless backend with a store of its own.
struct Launchbar {
    testing_support::HeadlessProgram program;
    LaunchbarWindow* bar = &program.start<LaunchbarWindow>();
};

Launchbar& launchbar() {
    static Launchbar run;
    return run;
}

void checkEntry(const std::string& text) {
    const std::string entry = bookmarks::compactEntry(text);
    require(entry.find_first_of("\r\n") == std::string::npos, "an entry has no line break");
    if (!entry.empty()) {
        require(entry.front() != ' ' && entry.back() != ' ', "an entry has no blank at its ends");
    }

    // The scheme prefix comes back when the text began with it; blanks are trimmed only after
    // shortening, so a text with a leading blank expands to something else.
    const std::string flat = withoutLineBreaks(text);
    if (flat.starts_with("http://")) {
        require(bookmarks::expandEntry(entry) == trimBlanks(flat),
                "an address expands back to the text it was added as");
        require(entry.front() == (flat.starts_with("http://www.") ? '|' : '/'),
                "an address is stored with its marker");
    } else if (const auto at = flat.find("http://");
               at == std::string::npos || flat.find_first_not_of(" \t") != at) {
        // Only an "http://" with nothing but blanks and tabs before it is a prefix.
        require(entry == trimBlanks(flat),
                "a text that does not begin with an address is only trimmed");
        if (entry.empty() || (entry.front() != '/' && entry.front() != '|')) {
            require(bookmarks::expandEntry(entry) == entry, "an entry without a marker stays");
        }
    }
    (void)bookmarks::expandEntry(entry);
}

void checkAdd(std::size_t rowsBefore, const std::string& text) {
    Launchbar& run = launchbar();
    platform::ListBox& list = run.bar->list;
    run.program.desktop->messages.clear();
    run.program.fire([&] {
        list.Clear();
        for (std::size_t i = 0; i < rowsBefore; ++i) list.AddItem("row" + std::to_string(i));
    });

    run.program.fire([&] { run.bar->bookmarkList.add(text); });

    const std::vector<std::string>& rows = list.rows();
    const auto& messages = run.program.desktop->messages;
    const std::size_t capacity = bookmarks::Capacity;
    require(rows.size() == rowsBefore || rows.size() == rowsBefore + 1, "one add adds one row");
    require(rows.size() <= std::max(rowsBefore, capacity), "adds never go past the capacity");
    for (std::size_t i = 0; i < rowsBefore; ++i) {
        require(rows[i] == "row" + std::to_string(i), "an add leaves the rows before it alone");
    }

    if (text.empty()) {
        require(rows.size() == rowsBefore && messages.empty(), "an empty text is ignored");
    } else if (rowsBefore >= capacity) {
        require(rows.size() == rowsBefore, "a full list takes no more rows");
        require(messages.size() == 1 && messages[0] == bookmarks::CapacityMessage,
                "a full list says so once");
    } else {
        require(messages.empty(), "an add within the capacity shows no message");
        const std::string entry = bookmarks::compactEntry(text);
        if (entry.empty()) {
            require(rows.size() == rowsBefore, "a text of blanks and line breaks adds no row");
        } else {
            require(rows.size() == rowsBefore + 1 && rows.back() == entry,
                    "the entry is appended as the last row");
        }
    }
    if (rows.size() > rowsBefore) {
        const std::string& added = rows.back();
        require(!added.empty(), "an added row is never empty");
        require(added.find_first_of("\r\n") == std::string::npos, "an added row has no line break");
        require(added.front() != ' ' && added.back() != ' ', "an added row has no outer blank");
    }
}

bool isPlainTextType(std::string_view mime) {
    std::string base(mime.substr(0, mime.find(';')));
    std::transform(base.begin(), base.end(), base.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return base == "text/plain" || base == "utf8_string" || base == "string" || base == "text";
}

void checkDrop(std::string_view rest) {
    std::vector<std::pair<std::string, std::string>> formats;
    bool anyPlainText = false;
    while (!rest.empty()) {
        const std::size_t mimeEnd = std::min(rest.find('\0'), rest.size());
        std::string mime(rest.substr(0, mimeEnd));
        rest.remove_prefix(std::min(mimeEnd + 1, rest.size()));
        std::string bytes;
        if (!rest.empty()) {
            const std::size_t length =
                std::min<std::size_t>(std::uint8_t(rest[0]), rest.size() - 1);
            bytes = rest.substr(1, length);
            rest.remove_prefix(1 + length);
        }
        anyPlainText = anyPlainText || isPlainTextType(mime);
        formats.emplace_back(std::move(mime), std::move(bytes));
    }

    platform::DroppedData data(formats);
    const auto text = data.GetData(platform::vbCFText);
    if (text) {
        // Only plain text can carry a line break: a link's URL is one line of its list.
        require(anyPlainText || text.value().find('\n') == std::string::npos,
                "the text of a link is one line");
    } else {
        require(text.error().number == platform::err::DataFormatMismatch,
                "a drop without text fails as a format mismatch");
    }
    const auto other = data.GetData(platform::vbCFText + 1);
    require(!other && other.error().number == platform::err::DataFormatMismatch,
            "only text is offered");

    // Plain UTF-8 text comes back as it was dropped.
    for (const auto& [mime, bytes] : formats) {
        if (bytes.starts_with("\xEF\xBB\xBF")) continue;
        const auto same = platform::DroppedData::text(bytes).GetData(platform::vbCFText);
        require(same && same.value() == bytes, "dropped UTF-8 text reads back as it is");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t rowsBefore = data[0] % (bookmarks::Capacity + 2);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    checkEntry(text);
    checkAdd(rowsBefore, text);
    checkDrop(text);
    return 0;
}
