#include "platform/startup/command_line.h"

#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/version.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

CommandLine wrong(const std::string& what) {
    CommandLine line;
    line.action = CommandLine::Action::Wrong;
    line.problem = "brevant: " + what + "; see brevant --help";
    return line;
}

bool isOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// Whether text begins with a URL's scheme ("http:", "x-y+z:"), of two letters at
// least: "C:" is a drive.
bool hasScheme(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.empty() || !letter(text[0])) return false;
    std::size_t i = 1;
    while (i < text.size() && (letter(text[i]) || (text[i] >= '0' && text[i] <= '9') ||
                               text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    return i >= 2 && i < text.size() && text[i] == ':';
}

fs::path pathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// An address given as an argument: a file's path becomes its file:// address.
std::string addressOf(const std::string& argument) {
    if (argument.empty() || hasScheme(argument)) return argument;
    std::error_code ec;
    if (!fs::exists(pathOf(argument), ec)) return argument;
    return fileAddress(argument);
}

// Breaks text into lines of at most width characters at blanks, each after the
// first starting with indent.
std::string wrapped(const std::string& text, std::size_t width, const std::string& indent,
                    std::size_t firstUsed = 0) {
    std::string out;
    std::size_t used = firstUsed;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!first && used + 1 + word.size() > width) {
            out += "\n" + indent;
            used = indent.size();
        } else if (!first) {
            out += ' ';
            ++used;
        }
        out += word;
        used += word.size();
        first = false;
        start = end + 1;
    }
    return out;
}

struct Option {
    const char* names;
    const char* description;
};

constexpr const char* kUsage = "Usage: brevant [OPTION | ADDRESS...]";
constexpr const char* kAbout[] = {
    "A bookmark launchbar: a small always-on-top list of web addresses.",
    "Without an option, Brevant starts, or brings forward the Brevant already running with the "
    "same list.",
    "Addresses given without an option are added to the list in order, each as --add adds its "
    "text (this is how a desktop entry or a browser's \"open with\" hands links over). An "
    "address that names an existing file or folder is added as its file:// address; an address "
    "that begins with \"-\" goes after \"--\".",
    "With no Brevant running, --add and addresses start Brevant as a program of its own, hand "
    "it the texts and return.",
};
constexpr Option kOptions[] = {
    {"--add TEXT",
     "add TEXT to the running Brevant's list as if it had been dropped on it; nothing is saved "
     "until \"Save List\""},
    {"--autostart=on",
     "start Brevant when you sign in (Linux: an entry in the autostart folder of "
     "$XDG_CONFIG_HOME; Windows: the Run value the installer's choice writes)"},
    {"--autostart=off", "do not start Brevant when you sign in"},
    {"--autostart",
     "print \"on\" or \"off\" (with the reason when the system's start-up settings turned it "
     "off)"},
    {"--", "what follows are addresses, even those that begin with \"-\""},
    {"-h, --help", "show this help and exit"},
    {"-v, --version", "show the version and exit"},
};
constexpr const char* kExitStatus =
    "Exit status: 0 when done (or every text was added), 1 when the list was full, a text "
    "empty, the running Brevant did not answer or the start at sign-in could not be set, 2 for "
    "a usage error.";

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::size_t i = 0;
    if (i == arguments.size()) return line;
    const std::string& first = arguments[i++];
    if (first == "-h" || first == "--help") {
        line.action = CommandLine::Action::Help;
    } else if (first == "-v" || first == "--version") {
        line.action = CommandLine::Action::Version;
    } else if (first == "--add") {
        if (i == arguments.size()) return wrong("--add needs a text to add");
        line.action = CommandLine::Action::Add;
        line.texts.push_back(arguments[i++]);
    } else if (first == "--autostart") {
        line.action = CommandLine::Action::Autostart;
    } else if (first.starts_with("--autostart=")) {
        const std::string value = first.substr(12);
        if (value != "on" && value != "off")
            return wrong("--autostart takes \"on\" or \"off\", not \"" + value + "\"");
        line.action = CommandLine::Action::Autostart;
        line.autostart = value == "on" ? CommandLine::Autostart::On : CommandLine::Autostart::Off;
    } else if (first.starts_with("--add=")) {
        line.action = CommandLine::Action::Add;
        line.texts.push_back(first.substr(6));
    } else if (isOption(first) && first != "--") {
        return wrong("unknown argument \"" + first + "\"");
    } else {
        // Addresses: all that is left, "--" once ending the options.
        bool options = first != "--";
        if (options) line.texts.push_back(addressOf(first));
        for (; i < arguments.size(); ++i) {
            if (options && arguments[i] == "--") {
                options = false;
            } else if (options && isOption(arguments[i])) {
                return wrong("\"" + arguments[i] +
                             "\" among the addresses; options come first, and an address "
                             "that begins with \"-\" after \"--\"");
            } else {
                line.texts.push_back(addressOf(arguments[i]));
            }
        }
        if (line.texts.empty()) return wrong("\"--\" needs an address after it");
        line.action = CommandLine::Action::Add;
    }
    if (i < arguments.size())
        return wrong("one option at a time; \"" + arguments[i] + "\" is one too many");
    for (const std::string& text : line.texts)
        if (text.size() > kLongestAddedText) return wrong("a text to add is longer than 1 MB");
    return line;
}

std::string fileAddress(const std::string& path) {
    std::error_code ec;
    fs::path full = fs::absolute(pathOf(path), ec);
    if (ec) full = pathOf(path);
    std::u8string generic = full.lexically_normal().generic_u8string();
    if (generic.size() > 1 && generic.ends_with(u8"/") && !generic.ends_with(u8":/"))
        generic.pop_back();  // "folder/." is "folder"
    std::string address = "file://";
    if (!generic.starts_with(u8"/")) address += '/';  // C:/... (Windows)
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char8_t c : generic) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/' || c == ':';
        if (plain) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += hex[(c >> 4) & 0xF];
            address += hex[c & 0xF];
        }
    }
    return address;
}

std::string usageText(HelpLayout layout) {
    std::string text = std::string(kUsage) + "\n";
    if (layout == HelpLayout::Box) {
        for (const char* paragraph : kAbout) text += "\n" + std::string(paragraph) + "\n";
        text += "\nOptions:\n";
        for (const Option& option : kOptions)
            text += std::string(option.names) + "\n    " + option.description + "\n";
        return text + "\n" + kExitStatus + "\n";
    }
    constexpr std::size_t kWidth = 79;
    constexpr std::size_t kColumn = 20;
    for (std::size_t i = 0; i < std::size(kAbout); ++i)
        text += (i >= 2 ? "\n" : "") + wrapped(kAbout[i], kWidth, "") + "\n";
    text += "\nOptions:\n";
    for (const Option& option : kOptions) {
        std::string names = std::string("  ") + option.names;
        names.resize(kColumn, ' ');
        text +=
            names + wrapped(option.description, kWidth, std::string(kColumn, ' '), kColumn) + "\n";
    }
    return text + "\n" + wrapped(kExitStatus, kWidth, "") + "\n";
}

std::string versionText() {
    return "Brevant " + std::to_string(version::Major) + "." + std::to_string(version::Minor) +
           "." + std::to_string(version::Revision) + "\n";
}

}  // namespace platform
