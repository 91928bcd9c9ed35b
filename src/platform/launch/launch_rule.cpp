#include "platform/launch/launch_rule.h"
#include "platform/program_name.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/forms/services.h"
#include "platform/store/file_system.h"
#include "platform/text.h"

namespace platform::launch_rule {

namespace {

using text::asciiLower;
using text::equalsNoCase;
using text::percentDecoded;
using text::startsWithNoCase;

// What Windows runs, installs, or hands to a program that runs code, when opened.
constexpr std::array<std::string_view, 50> kWindowsProgramExtensions = {
    "exe",        "com",
    "bat",        "cmd",
    "ps1",        "psm1",
    "psd1",       "ps1xml",
    "vbs",        "vbe",
    "vb",         "js",
    "jse",        "wsf",
    "wsh",        "ws",
    "wsc",        "sct",
    "hta",        "scr",
    "pif",        "msi",
    "msp",        "mst",
    "msc",        "cpl",
    "lnk",        "url",
    "website",    "scf",
    "reg",        "inf",
    "ins",        "isp",
    "jar",        "application",
    "appref-ms",  "gadget",
    "xbap",       "appx",
    "appxbundle", "msix",
    "msixbundle", "appinstaller",
    "diagcab",    "settingcontent-ms",
    "library-ms", "searchconnector-ms",
    "shb",        "shs"};

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "scheme:" at the start; two characters at least, so a drive letter is no scheme.
bool hasScheme(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2 || !isAsciiLetter(text[0])) return false;
    return std::all_of(
        text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
            return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        });
}

// Read by the openers as web addresses, not file names.
bool isWebShorthand(std::string_view text) {
    return startsWithNoCase(text, "www.") || startsWithNoCase(text, "ftp.");
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Schemes of a browser's own pages and code, which no opener takes to a place.
constexpr std::array<std::string_view, 13> kBrowsersOwnSchemes = {
    "about",         "blob",  "chrome", "chrome-extension", "data",        "edge",    "javascript",
    "moz-extension", "opera", "place",  "resource",         "view-source", "vbscript"};

bool isBrowsersOwn(std::string_view address) {
    const std::string scheme = asciiLower(address.substr(0, address.find(':')));
    return std::find(kBrowsersOwnSchemes.begin(), kBrowsersOwnSchemes.end(), scheme) !=
           kBrowsersOwnSchemes.end();
}

// The schemes whose addresses a browser parses as web addresses ("special" ones).
bool isWebScheme(std::string_view scheme) {
    for (std::string_view web : {"http", "https", "ftp", "file", "ws", "wss"})
        if (equalsNoCase(scheme, web)) return true;
    return false;
}

char hexDigit(unsigned value) {
    return "0123456789ABCDEF"[value & 0xF];
}

// The final component of a path, either slash.
std::string_view finalComponent(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A file name Windows would run: each ':'-separated part (a name, then a stream such as
// "::$DATA") with trailing dots and spaces dropped, by the extension after its last dot.
bool hasProgramExtension(std::string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t colon = name.find(':', start);
        std::string_view part = name.substr(start, colon - start);
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
        if (const std::size_t dot = part.rfind('.'); dot != std::string_view::npos) {
            const std::string extension = asciiLower(part.substr(dot + 1));
            if (std::find(kWindowsProgramExtensions.begin(), kWindowsProgramExtensions.end(),
                          extension) != kWindowsProgramExtensions.end())
                return true;
        }
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return false;
}

// The path part of a "file:" address, without the scheme, with and without its query
// and fragment: "file:///C:/a", "file://server/share/a" and "file:/p" all end in their
// file's name, which is all either rule needs of a remote one.
std::vector<std::string> fileAddressPaths(std::string_view address) {
    const std::string_view rest = address.substr(std::string_view("file:").size());
    std::vector<std::string> paths{percentDecoded(rest)};
    const std::string_view bare = rest.substr(0, rest.find_first_of("?#"));
    if (bare.size() != rest.size()) paths.push_back(percentDecoded(bare));
    return paths;
}

// The path of a "file:" address as Windows names it: "///C:/a" and "//localhost/C:/a" are
// "C:/a", "//server/share/a" stays a share.
std::string windowsPath(std::string path) {
    if (startsWithNoCase(path, "//localhost/"))
        path.erase(0, std::string_view("//localhost").size());
    std::size_t slashes = 0;
    while (slashes < path.size() && path[slashes] == '/') ++slashes;
    const bool drive = path.size() >= slashes + 2 && path[slashes + 1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(path[slashes]));
    if (drive)
        path.erase(0, slashes);
    else if (slashes > 2)
        path.erase(0, slashes - 2);
    return path;
}

// A path whose final component has no extension: "C:\\a\\" and "D:" name folders, a
// name with a dot has one.
bool withoutExtension(std::string_view path) {
    std::string_view name = finalComponent(path);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    return !name.empty() && name.find_first_of(".:") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> openedAddress(std::string_view text) {
    // Before the scheme test: "www.example.com:8080" would read as one.
    if (startsWithNoCase(text, "www.")) return "http://" + std::string(text);
    if (startsWithNoCase(text, "ftp.")) return "ftp://" + std::string(text);
    if (!hasScheme(text) || isBrowsersOwn(text)) return std::nullopt;
    return std::string(text);
}

std::string browserForm(std::string_view address) {
    std::string text;
    for (const char c : address)
        if (c != '\t' && c != '\n' && c != '\r') text += c;
    const auto outer = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && outer(text[first])) ++first;
    while (last > first && outer(text[last - 1])) --last;
    const std::string_view kept = std::string_view(text).substr(first, last - first);

    const std::size_t colon = hasScheme(kept) ? kept.find(':') : std::string_view::npos;
    const bool web = colon != std::string_view::npos && isWebScheme(kept.substr(0, colon));
    std::size_t at = colon == std::string_view::npos ? 0 : colon + 1;
    // The host name is the browser's to write (in punycode): it is kept as it is.
    const bool hierarchical = kept.substr(at, 2) == "//";
    if (hierarchical) at = std::min(kept.size(), kept.find_first_of("/?#", at + 2));
    std::string out(kept.substr(0, at));
    enum class Part { Path, Query, Fragment } part = Part::Path;
    for (; at < kept.size(); ++at) {
        const auto c = static_cast<unsigned char>(kept[at]);
        if (c == '?' && part == Part::Path) part = Part::Query;
        if (c == '#' && part != Part::Fragment) part = Part::Fragment;
        bool encoded = c < 0x20 || c >= 0x7F;
        if (part != Part::Path || hierarchical)
            encoded = encoded || c == ' ' || c == '"' || c == '<' || c == '>';
        if (part == Part::Path && hierarchical)
            encoded = encoded || c == '`' || c == '{' || c == '}';
        if (part == Part::Query && web) encoded = encoded || c == '\'';
        if (part == Part::Fragment) encoded = encoded || c == '`';
        if (!encoded) {
            out += char(c);
            continue;
        }
        out += '%';
        out += hexDigit(c >> 4);
        out += hexDigit(c);
    }
    return out;
}

bool isWindowsProgram(std::string_view target) {
    target = trimmed(target);
    if (isWebShorthand(target)) return false;
    std::vector<std::string> paths;
    if (hasScheme(target)) {
        if (!startsWithNoCase(target, "file:")) return false;
        paths = fileAddressPaths(target);
    } else {
        paths.emplace_back(target);
    }
    return std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
        return hasProgramExtension(finalComponent(path));
    });
}

std::vector<std::string> windowsLocalPaths(std::string_view target) {
    target = trimmed(target);
    if (target.empty() || isWebShorthand(target)) return {};
    std::vector<std::string> paths;
    if (!hasScheme(target)) {
        paths.emplace_back(target);
    } else if (startsWithNoCase(target, "file:")) {
        for (const std::string& path : fileAddressPaths(target)) paths.push_back(windowsPath(path));
    }
    return paths;
}

std::vector<std::string> windowsExtensionlessPaths(std::string_view target) {
    std::vector<std::string> paths = windowsLocalPaths(target);
    std::erase_if(paths, [](const std::string& path) { return !withoutExtension(path); });
    return paths;
}

std::vector<std::string> posixLocalPaths(std::string_view target) {
    if (target.empty() || isWebShorthand(target)) return {};
    if (!hasScheme(target)) return {std::string(target)};
    if (!startsWithNoCase(target, "file:")) return {};
    std::vector<std::string> paths;
    for (std::string path : fileAddressPaths(target)) {
        // file://host/p: only this machine's files are looked at.
        if (path.starts_with("//")) {
            const std::size_t slash = path.find('/', 2);
            const std::string_view host =
                std::string_view(path).substr(2, slash == std::string::npos ? slash : slash - 2);
            if (!host.empty() && !equalsNoCase(host, "localhost")) continue;
            path = slash == std::string::npos ? std::string() : path.substr(slash);
        }
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

bool namesProgram(const std::string& target) {
#ifdef _WIN32
    if (isWindowsProgram(target)) return true;
    // A file that exists is what the shell opens: by its long name, and by its content
    // when that name has no extension.
    for (const std::string& path : windowsLocalPaths(target)) {
        const std::string full = longName(path);
        if (full.empty()) continue;
        if (isWindowsProgram(full) || (withoutExtension(full) && startsAsProgram(full)))
            return true;
    }
    // A file or folder of that very name is what the shell opens; only a name that
    // names nothing sends it looking for a program.
    const std::vector<std::string> bare = windowsExtensionlessPaths(target);
    return std::any_of(bare.begin(), bare.end(), [](const std::string& path) {
        return file_system::lookAt(file_system::Path::fromText(path)).kind ==
                   file_system::Kind::Missing &&
               shellFindsProgram(path);
    });
#else
    // As Brevant reads it, and as the opener will.
    std::vector<std::string> paths = posixLocalPaths(target);
    if (std::optional<std::string> opened = openerLocalFile(target))
        paths.push_back(std::move(*opened));
    return std::any_of(paths.begin(), paths.end(), isPosixProgram);
#endif
}

std::string refusalText(const std::string& target) {
    return "\"" + target + "\" is a program, and " + std::string(kProgramName) +
           " opens web addresses and documents, not programs, so it "
           "was not opened.";
}

bool refuse(const std::string& target) {
    if (!namesProgram(target)) return false;
    MsgBox(refusalText(target));
    return true;
}

}  // namespace platform::launch_rule
