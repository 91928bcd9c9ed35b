/*
 * Finds the bookmark file of a browser's default profile for the current user. findProfileData
 * builds the list of folders where the chosen browser keeps its profiles, taken from UserFolders
 * and the platform. It hands each existing folder to firefoxPlaces, which reads profiles.ini and
 * installs.ini, or to chromiumBookmarks, which reads Local State, and stops at the first one that
 * yields a file. Every folder tried is recorded, so the problem clause can name them all and can
 * tell a browser that is not installed from a profile that has no data. browserNamed and
 * browserTitle map between command-line names, the enum and the names users see.
 */
#include "bookmarks/browser_profiles.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/store/file_system.h"
#include "platform/text.h"

namespace bookmarks {

namespace {

namespace os = platform::file_system;
using os::Path;

// The small files that name profiles (profiles.ini, installs.ini, Local State) are read
// up to this size.
constexpr std::uintmax_t kLargestProfileList = 4u * 1024u * 1024u;

// Any kind other than File gives false here, and in isFolder any kind other than Folder does.
bool isFile(const Path& path) {
    return os::lookAt(path).kind == os::Kind::File;
}
bool isFolder(const Path& path) {
    return os::lookAt(path).kind == os::Kind::Folder;
}

// A failure to open or to read gives empty text rather than an error, so a missing profiles.ini,
// installs.ini or Local State yields no sections or no JSON object further on.
std::string contentOf(const Path& path) {
    os::Opened opened = os::openToRead(path);
    std::string data;
    if (!opened.file.isOpen() || os::readUpTo(opened.file, kLargestProfileList, data) != 0)
        return {};
    return data;
}

// An INI file's sections in order, each with its keys and values (as Firefox writes
// profiles.ini and installs.ini).
struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
    // Keys match with letters in any case; when a key appears twice the first one wins, and
    // nullptr means the key is absent.
    const std::string* find(std::string_view key) const {
        for (const auto& [name, value] : values)
            if (platform::text::equalsNoCase(name, key)) return &value;
        return nullptr;
    }
};
// Splits the text on '\n', strips a trailing '\r' and spaces at both ends, and starts a new
// section at each "[name]" line. A key=value line splits at the first '=', so "Path=a=b" gives key
// Path and value "a=b". Such lines before any section header are dropped, and so are lines of
// neither form.
std::vector<IniSection> readIni(std::string_view text) {
    std::vector<IniSection> sections;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // On the last line end + 1 passes size(), which ends the loop.
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.starts_with('[') && line.ends_with(']')) {
            // The brackets are removed, so "[Profile0]" becomes the section Profile0.
            sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
        } else if (const std::size_t equals = line.find('=');
                   equals != std::string_view::npos && !sections.empty()) {
            sections.back().values.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return sections;
}

// The folder or file of names ("Profiles/abc.default", '/' between names) under base.
Path under(Path base, std::string_view names) {
    // Empty pieces are skipped, so "a//b", a leading '/' and a trailing '/' add only the names
    // between them. The test start <= size lets the piece after the last '/' be taken, and an
    // empty names returns base unchanged.
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find('/', start);
        if (end == std::string_view::npos) end = names.size();
        if (end > start) base /= Path::fromText(names.substr(start, end - start));
        start = end + 1;
    }
    return base;
}

// A profile's folder as profiles.ini or installs.ini names it.
Path profileFolder(const Path& root, const std::string& path, bool relative) {
    // A relative path is joined under the Firefox folder one piece at a time; any other path is
    // taken as written.
    return relative ? under(root, path) : Path::fromText(path);
}

// The default profile's places.sqlite under one Firefox folder: the default of an
// install (installs.ini, or profiles.ini's [Install...] sections), else the profile
// marked Default=1, else the only one.
Path firefoxPlaces(const Path& root) {
    // Candidates are collected in order of preference: install defaults first, then profiles
    // marked Default=1. Take install default x, a Profile0 with Default=1 and a plain Profile1:
    // the candidates are x, Profile0, Profile1, because there is only one plain profile. With two
    // plain profiles beside a default, the plain ones are left out.
    const std::vector<IniSection> profiles = readIni(contentOf(under(root, "profiles.ini")));
    std::vector<Path> candidates;
    std::vector<IniSection> installs = readIni(contentOf(under(root, "installs.ini")));
    for (const IniSection& section : profiles)
        if (section.name.starts_with("Install")) installs.push_back(section);
    // An install's Default is always joined under root as a relative path.
    for (const IniSection& install : installs)
        if (const std::string* path = install.find("Default"))
            candidates.push_back(profileFolder(root, *path, true));
    std::vector<Path> listed;
    for (const IniSection& section : profiles) {
        if (!section.name.starts_with("Profile")) continue;
        const std::string* path = section.find("Path");
        if (path == nullptr) continue;
        const std::string* relative = section.find("IsRelative");
        // A missing IsRelative, or any value but "0", counts as relative.
        const Path folder = profileFolder(root, *path, relative == nullptr || *relative != "0");
        const std::string* isDefault = section.find("Default");
        if (isDefault != nullptr && *isDefault == "1")
            candidates.push_back(folder);
        else
            listed.push_back(folder);
    }
    if (listed.size() == 1 || candidates.empty())
        candidates.insert(candidates.end(), listed.begin(), listed.end());
    // The first candidate that actually holds places.sqlite wins; an empty Path means none did.
    for (const Path& folder : candidates)
        if (isFile(under(folder, "places.sqlite"))) return under(folder, "places.sqlite");
    return {};
}

// The Chromium family's Bookmarks in its user data folder: the last used profile's
// (Local State's profile.last_used), else Default's.
Path chromiumBookmarks(const Path& userData) {
    // Profiles are tried in order: the last used one, then Default.
    std::vector<Path> profiles;
    const std::string localState = contentOf(under(userData, "Local State"));
    // The JSON is parsed without exceptions, so a broken or empty Local State gives a value that
    // is not an object, and only Default is tried.
    const nlohmann::json state = nlohmann::json::parse(localState, nullptr, false);
    if (state.is_object()) {
        const auto profile = state.find("profile");
        if (profile != state.end() && profile->is_object()) {
            const auto lastUsed = profile->find("last_used");
            if (lastUsed != profile->end() && lastUsed->is_string()) {
                const std::string& name = lastUsed->get_ref<const std::string&>();
                // A name that holds a separator, or is "." or "..", is not used, so the profile is
                // always a direct child folder of userData.
                if (!name.empty() && name.find_first_of("/\\") == std::string::npos &&
                    name != "." && name != "..")
                    profiles.push_back(userData / Path::fromText(name));
            }
        }
    }
    // Default always comes last, and it may repeat the last used profile; that only costs a second
    // lookup.
    profiles.push_back(under(userData, "Default"));
    for (const Path& profile : profiles)
        if (isFile(under(profile, "Bookmarks"))) return under(profile, "Bookmarks");
    return {};
}

}  // namespace

// Only these exact names match, with letters in any case: "Chrome" matches, "google-chrome" does
// not.
std::optional<Browser> browserNamed(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, Browser>, 5> names{{
        {"firefox", Browser::Firefox},
        {"chromium", Browser::Chromium},
        {"chrome", Browser::Chrome},
        {"edge", Browser::Edge},
        {"brave", Browser::Brave},
    }};
    for (const auto& [known, browser] : names)
        if (platform::text::equalsNoCase(name, known)) return browser;
    return std::nullopt;
}

std::string_view browserTitle(Browser browser) {
    switch (browser) {
        case Browser::Firefox: return "Firefox";
        case Browser::Chromium: return "Chromium";
        case Browser::Chrome: return "Google Chrome";
        case Browser::Edge: return "Microsoft Edge";
        case Browser::Brave: return "Brave";
    }
    // Reached only for a value outside the enum.
    return "";
}

UserFolders userFolders() {
    UserFolders folders;
#ifdef _WIN32
    // Windows fills roaming and local, other systems fill home and config; the other fields stay
    // empty.
    folders.windows = true;
    folders.roaming = os::configFolder();
    folders.local = os::localDataFolder();
#else
    folders.home = os::homeFolder();
    folders.config = os::configFolder();
#endif
    return folders;
}

ProfileData findProfileData(Browser browser, const UserFolders& folders) {
    ProfileData found;
    std::vector<Path> places;  // where the browser keeps its profiles, in the order tried
    if (browser == Browser::Firefox) {
        if (folders.windows) {
            places.push_back(under(folders.roaming, "Mozilla/Firefox"));
        } else {
            // The older place first: Firefox keeps using it where it exists.
            places.push_back(under(folders.home, ".mozilla/firefox"));
            places.push_back(under(folders.config, "mozilla/firefox"));
            places.push_back(under(folders.home, "snap/firefox/common/.mozilla/firefox"));
            places.push_back(under(folders.home, ".var/app/org.mozilla.firefox/.mozilla/firefox"));
        }
    } else {
        // Browsers of the Chromium family keep their user data under the local folder on Windows
        // and under the config folder elsewhere, and each gets exactly one place.
        const Path base = folders.windows ? folders.local : folders.config;
        switch (browser) {
            case Browser::Chromium:
                places.push_back(folders.windows ? under(base, "Chromium/User Data")
                                                 : under(base, "chromium"));
                break;
            case Browser::Chrome:
                places.push_back(folders.windows ? under(base, "Google/Chrome/User Data")
                                                 : under(base, "google-chrome"));
                break;
            case Browser::Edge:
                places.push_back(folders.windows ? under(base, "Microsoft/Edge/User Data")
                                                 : under(base, "microsoft-edge"));
                break;
            case Browser::Brave:
                places.push_back(folders.windows
                                     ? under(base, "BraveSoftware/Brave-Browser/User Data")
                                     : under(base, "BraveSoftware/Brave-Browser"));
                break;
            // Firefox was handled above; listing it lets the switch name every enumerator.
            case Browser::Firefox: break;
        }
    }
    bool anyFolder = false;
    for (const Path& place : places) {
        // Each place is recorded before the existence check, so the message lists missing folders
        // too. On success the list holds the places up to the one that worked.
        found.lookedIn.push_back(place.text());
        if (!isFolder(place)) continue;
        anyFolder = true;
        found.file = browser == Browser::Firefox ? firefoxPlaces(place) : chromiumBookmarks(place);
        // The first place that gives a file ends the search; a folder without one lets the next
        // place be tried.
        if (!found.file.empty()) return found;
    }
    std::string where;
    // Joins the places with commas, so two places a and b give "a, b".
    for (const std::string& place : found.lookedIn) where += (where.empty() ? "" : ", ") + place;
    const std::string title(browserTitle(browser));
    // When no place exists at all, the browser is reported as not installed or never run. An
    // existing folder without data gets a clause for that browser instead.
    if (!anyFolder)
        found.problem =
            title + " is not installed for this user, or has never run (looked in " + where + ")";
    else if (browser == Browser::Firefox)
        found.problem = "no Firefox profile with a places.sqlite in " + where;
    else
        found.problem = "no " + title + " profile with a Bookmarks file in " + where +
                        " (a profile has one once it holds a bookmark)";
    return found;
}

}  // namespace bookmarks
