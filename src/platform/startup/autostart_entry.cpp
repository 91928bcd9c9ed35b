#include "platform/startup/autostart_entry.h"
#include "platform/program_name.h"

#include <algorithm>

namespace platform::autostart {
namespace {

// Characters that make a desktop entry's Exec argument need quotes.
constexpr std::string_view kReserved = " \t\"'\\><~|&;$*?#()`";
// Inside quotes these take a backslash before them.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A string value of the file as its text: "\\" is one backslash, and so on.
std::string unescapedValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            default: out += value[i]; break;
        }
    }
    return out;
}

// The first argument of an Exec value, its quotes and escapes undone.
std::string firstArgument(std::string_view exec) {
    std::string word;
    std::size_t i = 0;
    while (i < exec.size() && exec[i] == ' ') ++i;
    if (i < exec.size() && exec[i] == '"') {
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
            const bool pair = exec[i] == '\\' || exec[i] == '%';
            if (pair && i + 1 < exec.size() && (exec[i] == '\\' || exec[i + 1] == '%')) ++i;
            word += exec[i];
        }
        return word;
    }
    for (; i < exec.size() && exec[i] != ' '; ++i) {
        if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;
        word += exec[i];
    }
    return word;
}

bool isFalse(std::string_view value) {
    return value == "false" || value == "0";
}

}  // namespace

std::optional<std::string> execValue(std::string_view program) {
    if (program.empty()) return std::nullopt;
    if (std::any_of(program.begin(), program.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return std::nullopt;
    const bool quoted = program.find_first_of(kReserved) != std::string_view::npos;
    std::string argument;
    if (quoted) argument += '"';
    for (char c : program) {
        if (c == '%') {
            argument += "%%";  // a field code otherwise
            continue;
        }
        if (quoted && kEscapedInQuotes.find(c) != std::string_view::npos) argument += '\\';
        argument += c;
    }
    if (quoted) argument += '"';
    // The file's own escaping comes on top: each backslash is written twice.
    std::string value;
    for (char c : argument) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

std::string entryText(std::string_view exec) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" PLATFORM_PROGRAM_NAME
        "\n"
        "Comment=Starts " PLATFORM_PROGRAM_NAME
        " when you sign in\n"
        "Exec=";
    text += exec;
    // The program again, as a plain string: once it is gone, the session skips the
    // entry without a word.
    text += "\nTryExec=";
    for (const char c : firstArgument(unescapedValue(exec))) {
        if (c == '\\') text += '\\';
        text += c;
    }
    text +=
        "\n"
        "Icon=" PLATFORM_COMMAND_NAME
        "\n"
        "Terminal=false\n"
        "StartupNotify=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    return text;
}

EntryReading readEntry(std::string_view text) {
    EntryReading reading;
    bool inMainGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Hidden" && value == "true") reading.turnedOff = true;
        if (key == "X-GNOME-Autostart-enabled" && isFalse(value)) reading.turnedOff = true;
        if (key == "Exec") reading.program = firstArgument(unescapedValue(value));
    }
    return reading;
}

}  // namespace platform::autostart
