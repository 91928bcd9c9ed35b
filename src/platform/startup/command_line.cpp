#include "platform/startup/command_line.h"

#include "platform/version.h"

namespace platform {
namespace {

CommandLine wrong(const std::string& what) {
    CommandLine line;
    line.action = CommandLine::Action::Wrong;
    line.problem = "brevant: " + what + "; see brevant --help";
    return line;
}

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
        line.text = arguments[i++];
    } else if (first.starts_with("--add=")) {
        line.action = CommandLine::Action::Add;
        line.text = first.substr(6);
    } else {
        return wrong("unknown argument \"" + first + "\"");
    }
    if (i < arguments.size())
        return wrong("one option at a time; \"" + arguments[i] + "\" is one too many");
    if (line.text.size() > kLongestAddedText) return wrong("the text of --add is longer than 1 MB");
    return line;
}

std::string usageText() {
    return "Usage: brevant [OPTION]\n"
           "A bookmark launchbar: a small always-on-top list of web addresses.\n"
           "Without an option, Brevant starts, or brings forward the Brevant already\n"
           "running with the same list.\n"
           "\n"
           "Options:\n"
           "  --add TEXT     add TEXT to the running Brevant's list as if it had been\n"
           "                 dropped on it (Brevant starts first when none runs);\n"
           "                 nothing is saved until \"Save List\"\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "\n"
           "Exit status: 0 when done (or the text was added), 1 when the list was full,\n"
           "the text empty or the running Brevant did not answer, 2 for a usage error.\n";
}

std::string versionText() {
    return "Brevant " + std::to_string(version::Major) + "." + std::to_string(version::Minor) +
           "." + std::to_string(version::Revision) + "\n";
}

}  // namespace platform
