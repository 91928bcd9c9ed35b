/*
 * Reads a browser's JSON bookmarks file (an object with "roots") into flat lists: every link with
 * its folder path, and every folder path seen. readChromiumBookmarks parses with a depth limit and
 * no exceptions, then walks three roots in a fixed order, naming them Toolbar, Other and Mobile.
 * addressesIn picks the links under a folder path such as "Menu/Work", matched part by part
 * without regard to case, with root aliases for the first part, and hands each trimmed address to
 * takeAddress. topFolderNames names the top folders that hold links.
 */
#include "bookmarks/browser_bookmarks.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/text.h"

namespace bookmarks {

namespace {

using nlohmann::json;
using platform::text::equalsNoCase;

// Deeper JSON than this is left out as it is read (a folder about 500 deep): a hostile
// file of nested brackets then costs no more memory than its size.
constexpr int kDeepestJson = 1000;

// Only a UTF-8 byte-order mark and leading blanks are removed. Sniffing and parsing both use this,
// so they see the same first byte.
std::string_view withoutMarkAndBlanks(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\t' ||
                              bytes.front() == '\n' || bytes.front() == '\r'))
        bytes.remove_prefix(1);
    return bytes;
}

// Returns a pointer into object rather than a copy, valid as long as object lives; null for a
// missing key or a value that is not a string.
const std::string* stringAt(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return nullptr;
    return &found->get_ref<const std::string&>();
}

// A folder node's links and folders, depth first, in the file's order. Iterative: the
// depth of the folders costs no stack.
void walkChromiumFolder(const json& root, FolderPath path, BrowserBookmarks& out) {
    // One folder being walked: its children array, the index of the next child, and its path. The
    // explicit stack takes the place of recursion.
    struct Level {
        const json* children;
        std::size_t next;
        FolderPath path;
    };
    // The root's path is recorded even with no children, so an empty root still counts as an
    // existing folder.
    out.folders.push_back(path);
    const auto childrenOf = [](const json& folder) -> const json* {
        const auto found = folder.find("children");
        return found != folder.end() && found->is_array() ? &*found : nullptr;
    };
    std::vector<Level> stack;
    if (const json* children = childrenOf(root)) stack.push_back({children, 0, std::move(path)});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.children->size()) {
            stack.pop_back();
            continue;
        }
        // next is advanced before the child is examined, so when this level is on top again the
        // walk resumes after it.
        const json& node = (*level.children)[level.next++];
        if (!node.is_object()) continue;
        const std::string* type = stringAt(node, "type");
        // Nodes that are not objects, have no string type, or have a type other than url or folder
        // are skipped. A url node without a string url is still kept, with an empty address.
        if (type == nullptr) continue;
        if (*type == "url") {
            const std::string* url = stringAt(node, "url");
            out.links.push_back({level.path, url != nullptr ? *url : std::string()});
        } else if (*type == "folder") {
            // An unnamed folder gets an empty part. Its path is recorded before its children are
            // walked, so folders stay in file order.
            const std::string* name = stringAt(node, "name");
            FolderPath inner = level.path;
            inner.push_back(name != nullptr ? *name : std::string());
            out.folders.push_back(inner);
            if (const json* children = childrenOf(node))
                stack.push_back({children, 0, std::move(inner)});  // level is stale from here
        }
    }
}

// Empty aliases only pad the fixed array of four and are skipped when matching.
struct RootName {
    std::string_view name;  // as a folder path names it
    std::array<std::string_view, 4> aliases;
};
// The roots and the names users know them by in Firefox and in the Chromium family.
constexpr std::array<RootName, 4> RootNames{{
    {"Toolbar", {"bookmarks toolbar", "bookmarks bar", "bookmark_bar", "toolbar_____"}},
    {"Menu", {"bookmarks menu", "menu________", "", ""}},
    {"Other", {"other bookmarks", "unfiled", "unfiled_____", ""}},
    {"Mobile", {"mobile bookmarks", "synced", "mobile______", ""}},
}};

// Example: the given name "bookmarks bar" matches folder "Toolbar" only when root is true, through
// an alias. Below the root only the literal name matches, regardless of case.
bool sameFolderName(std::string_view given, std::string_view folder, bool root) {
    if (equalsNoCase(given, folder)) return true;
    if (!root) return false;
    for (const RootName& known : RootNames) {
        if (known.name != folder) continue;
        for (const std::string_view alias : known.aliases)
            if (!alias.empty() && equalsNoCase(given, alias)) return true;
    }
    return false;
}

// The parts of a folder path "Menu/Work" (blanks around each part and empty parts
// dropped).
std::vector<std::string_view> pathParts(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // "<=" lets the text after the last slash be read too. " Menu / /Work" gives "Menu" and
    // "Work", and "" gives no parts.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// A folder counts as inside when its first parts match, so deeper folders match too; empty parts
// match every folder. Example: {"Toolbar","Work","Old"} is within "bookmarks bar/work".
bool within(const FolderPath& folder, const std::vector<std::string_view>& parts) {
    if (folder.size() < parts.size()) return false;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!sameFolderName(parts[i], folder[i], i == 0)) return false;
    return true;
}

}  // namespace

const char* const FirefoxInstead =
    "Brevant does not read: import Firefox's own places.sqlite (brevant --import firefox), or "
    "an HTML file exported from its Library";

// Looks only at the first byte after the mark and blanks; a '{' does not mean the rest parses.
bool looksLikeJsonObject(std::string_view bytes) {
    const std::string_view text = withoutMarkAndBlanks(bytes);
    return !text.empty() && text.front() == '{';
}

BrowserBookmarks readChromiumBookmarks(std::string_view bytes) {
    BrowserBookmarks out;
    const std::string_view text = withoutMarkAndBlanks(bytes);
    // Values deeper than kDeepestJson are discarded as they are parsed. With exceptions off,
    // broken JSON yields a discarded document instead of throwing.
    const json::parser_callback_t shallowEnough = [](int depth, json::parse_event_t, json&) {
        return depth <= kDeepestJson;
    };
    const json document = json::parse(text.begin(), text.end(), shallowEnough, false);
    if (document.is_discarded()) {
        out.problem = "it is broken JSON (cut short, or not JSON throughout)";
        return out;
    }
    const auto roots = document.is_object() ? document.find("roots") : document.end();
    if (!document.is_object() || roots == document.end() || !roots->is_object()) {
        // Without an object "roots", only a top-level guid equal to the value checked here chooses
        // the message that points to a different import.
        const std::string* guid = document.is_object() ? stringAt(document, "guid") : nullptr;
        if (guid != nullptr && *guid == "root________")
            out.problem = std::string("it is a backup of Firefox's bookmarks (JSON), which ") +
                          FirefoxInstead;
        else
            out.problem = "it is JSON, but not Chromium's Bookmarks file (it has no \"roots\")";
        return out;
    }
    // Links come out in this root order, Toolbar first. "Menu" is never produced here and only
    // matters when matching a path.
    constexpr std::array<std::pair<const char*, const char*>, 3> Roots{
        {{"bookmark_bar", "Toolbar"}, {"other", "Other"}, {"synced", "Mobile"}}};
    for (const auto& [key, name] : Roots) {
        const auto root = roots->find(key);
        if (root != roots->end() && root->is_object())
            walkChromiumFolder(*root, FolderPath{name}, out);
    }
    return out;
}

ImportedAddresses addressesIn(const BrowserBookmarks& data, std::string_view folder, bool& found) {
    const std::vector<std::string_view> parts = pathParts(folder);
    // found is true for an empty path or when any folder lies within it, so an existing empty
    // folder is found yet yields no addresses.
    found = parts.empty();
    for (const FolderPath& path : data.folders)
        if (!found && within(path, parts)) found = true;
    ImportedAddresses result;
    for (const BrowserBookmark& link : data.links) {
        if (!within(link.folder, parts)) continue;
        std::string address = link.address;
        // As in a bookmark file: tabs and line breaks are no part of an address.
        std::erase_if(address, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
        std::string_view kept = address;
        while (!kept.empty() && kept.front() == ' ') kept.remove_prefix(1);
        while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
        takeAddress(kept, result);
    }
    return result;
}

std::string topFolderNames(const BrowserBookmarks& data) {
    std::string names;
    // Only one-part paths are named, and only when some link's first folder part equals the name.
    // Names are joined by ", ", and with none the fixed text is returned.
    for (const FolderPath& path : data.folders) {
        if (path.size() != 1) continue;
        bool holdsSomething = false;
        for (const BrowserBookmark& link : data.links)
            if (!link.folder.empty() && link.folder.front() == path.front()) holdsSomething = true;
        if (!holdsSomething) continue;
        if (!names.empty()) names += ", ";
        names += path.front();
    }
    return names.empty() ? "none holds a link" : names;
}

}  // namespace bookmarks
