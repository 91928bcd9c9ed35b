/*
 * Works out roots, parents, last names, normal forms and joins of paths by scanning the native
 * string, never asking the system. rootOf splits off the root name and root separator, and each
 * operation scans only after that root, so a root is never taken apart or stripped. On Windows
 * both slashes count as separators, while normal() writes back only the backslash.
 */
#include "platform/store/path.h"

#include <vector>

namespace platform::file_system {
namespace {

using String = Path::String;
using Char = Path::Char;

#ifdef _WIN32
constexpr Char kSeparator = L'\\';
bool isSeparator(Char c) {
    return c == L'\\' || c == L'/';
}
#else
constexpr Char kSeparator = '/';
bool isSeparator(Char c) {
    return c == '/';
}
#endif

// The root of a path: its root name ("C:", "\\server" on Windows; none on POSIX)
// and its root separator, each 0 or their length.
struct Root {
    std::size_t name = 0;
    std::size_t separator = 0;
    std::size_t size() const { return name + separator; }
};

Root rootOf(const String& path) {
    Root root;
#ifdef _WIN32
    if (path.size() >= 2 && path[1] == L':') {
        root.name = 2;
    } else if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) &&
               !isSeparator(path[2])) {
        // A network root such as "\\server\share" gets the name "\\server", 8 characters, and the
        // separator after it makes a root of 9.
        root.name = 2;
        while (root.name < path.size() && !isSeparator(path[root.name])) ++root.name;
    }
#endif
    if (root.name < path.size() && isSeparator(path[root.name])) root.separator = 1;
    return root;
}

bool isDot(const String& name) {
    return name.size() == 1 && name[0] == '.';
}

bool isDotDot(const String& name) {
    return name.size() == 2 && name[0] == '.' && name[1] == '.';
}

}  // namespace

bool Path::isAbsolute() const {
    const Root root = rootOf(native_);
#ifdef _WIN32
    // Windows needs both parts: "C:\x" is absolute, while "\x" and "C:x" are not.
    return root.name > 0 && root.separator > 0;
#else
    return root.separator > 0;
#endif
}

std::string Path::genericText() const {
    std::string text = this->text();
#ifdef _WIN32
    for (char& c : text)
        if (c == '\\') c = '/';
#endif
    return text;
}

Path Path::parent() const {
    const std::size_t root = rootOf(native_).size();
    if (native_.size() <= root) return *this;
    std::size_t end = native_.size();
    // Only trailing separators come off here, so the last name stays: "/a/b/" gives "/a/b", not
    // "/a".
    if (isSeparator(native_[end - 1])) {
        // "/a/b/" ends in an empty name: its parent is "/a/b".
        while (end > root && isSeparator(native_[end - 1])) --end;
        return Path(native_.substr(0, end));
    }
    while (end > root && !isSeparator(native_[end - 1])) --end;
    while (end > root && isSeparator(native_[end - 1])) --end;
    return Path(native_.substr(0, end));
}

Path Path::fileName() const {
    const std::size_t root = rootOf(native_).size();
    if (native_.size() <= root || isSeparator(native_.back())) return Path();
    std::size_t start = native_.size();
    while (start > root && !isSeparator(native_[start - 1])) --start;
    return Path(native_.substr(start));
}

Path Path::normal() const {
    if (native_.empty()) return Path();
    const Root root = rootOf(native_);
    String out = native_.substr(0, root.name);
    for (Char& c : out)
        if (isSeparator(c)) c = kSeparator;
    if (root.separator > 0) out += kSeparator;

    std::vector<String> names;
    bool trailing = false;  // the last name was "." or a ".." taken away: a separator ends it
    std::size_t at = root.size();
    while (at < native_.size()) {
        std::size_t end = at;
        while (end < native_.size() && !isSeparator(native_[end])) ++end;
        String name = native_.substr(at, end - at);
        at = end;
        while (at < native_.size() && isSeparator(native_[at])) ++at;
        if (name.empty()) continue;
        trailing = false;
        if (isDot(name)) {
            trailing = true;
        } else if (isDotDot(name)) {
            // A ".." cancels the name before it unless that name is itself "..". Under a root
            // separator it is dropped, while a relative path keeps it: "/.." gives "/" and "../a"
            // stays "../a".
            if (!names.empty() && !isDotDot(names.back())) {
                names.pop_back();
                trailing = true;
            } else if (root.separator == 0) {
                names.push_back(std::move(name));
            }
        } else {
            names.push_back(std::move(name));
        }
    }
    // The size test keeps a bare root such as "/" from counting as a trailing separator.
    if (isSeparator(native_.back()) && native_.size() > root.size()) trailing = true;
    // A kept ".." takes no separator after it: "../" gives "..".
    if (!names.empty() && isDotDot(names.back())) trailing = false;

    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += kSeparator;
        out += names[i];
    }
    if (trailing && !names.empty()) out += kSeparator;
    // Only a relative path that works out to no names reaches here: "a/.." pops "a" and gives ".".
    if (out.empty()) out += Char('.');
    return Path(std::move(out));
}

Path Path::operator/(const Path& more) const {
    const Root theirs = rootOf(more.native_);
    if (more.isAbsolute()) return more;
    const Root ours = rootOf(native_);
    const String ourName = native_.substr(0, ours.name);
    // A root name other than ours, such as another drive letter, makes more the result as it
    // stands.
    if (theirs.name > 0 && more.native_.compare(0, theirs.name, ourName) != 0) return more;
    const String rest = more.native_.substr(theirs.name);
    // more starts at our root: "C:\a" / "\x" gives "C:\x".
    if (theirs.separator > 0) return Path(ourName + rest);
    String joined = native_;
    // No separator is added after a root, a trailing separator or an empty path: "C:" / "x" gives
    // "C:x" and "" / "x" gives "x".
    if (!fileName().empty()) joined += kSeparator;
    return Path(joined + rest);
}

}  // namespace platform::file_system
