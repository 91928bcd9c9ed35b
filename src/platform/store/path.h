// A path as the system names files: bytes on POSIX, UTF-16 on Windows, kept as
// the system's own string so that it crosses the system's calls unchanged. Only
// the few operations the program needs, with std::filesystem::path's meaning;
// UTF-8 text goes in and out only for messages and command lines (the text is
// turned by each system's file_system.cpp).
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

namespace platform::file_system {

class Path {
public:
#ifdef _WIN32
    using Char = wchar_t;
#else
    using Char = char;
#endif
    using String = std::basic_string<Char>;

    Path() = default;
    Path(String native) : native_(std::move(native)) {}
    Path(const Char* native) : native_(native) {}
    // Any path type that keeps the system's own string, such as std::filesystem::path.
    template <typename Other>
    requires requires(const Other& other) {
        { other.native() } -> std::convertible_to<const String&>;
    }
    Path(const Other& other) : native_(other.native()) {}

    // UTF-8 text as a path; the path as UTF-8 text, for messages.
    static Path fromText(std::string_view utf8);
    std::string text() const;
    // As text() with every separator a forward slash, as in file:// addresses.
    std::string genericText() const;

    const String& native() const {
        return native_;
    }
    const Char* c_str() const {
        return native_.c_str();
    }
    bool empty() const {
        return native_.empty();
    }
    bool isAbsolute() const;

    // The path with the last name taken off ("/a/b" gives "/a"; "/a/b/" gives "/a/b";
    // a root stays itself; a single relative name gives "").
    Path parent() const;
    // The last name; "" when the path ends in a separator or is only a root.
    Path fileName() const;
    // "." and ".." worked out and repeated separators made one, without asking the
    // system ("a/./b/../c" gives "a/c"); "" gives "", and what works out to nothing ".".
    Path normal() const;

    // more under this path; more itself when it is absolute.
    Path operator/(const Path& more) const;
    Path& operator/=(const Path& more) {
        return *this = *this / more;
    }
    // more added to the last name: no separator between.
    Path& operator+=(const Path& more) {
        native_ += more.native_;
        return *this;
    }

    friend bool operator==(const Path&, const Path&) = default;

private:
    String native_;
};

}  // namespace platform::file_system
