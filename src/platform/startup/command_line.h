// The program's command line, the same on every system: read before any window
// exists, from the arguments as UTF-8 (without the program's own name).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct CommandLine {
    enum class Action {
        Run,        // no argument: start, or bring the running Brevant forward
        Help,       // -h, --help
        Version,    // -v, --version
        Add,        // --add TEXT, or addresses: into the running Brevant's list, in order
        Autostart,  // --autostart[=on|off]: the start at sign-in, set or told
        Wrong,      // a usage error: `problem` says which
    };
    Action action = Action::Run;
    std::vector<std::string> texts;  // Add: the texts, in order
    // Autostart: what is asked of the start at sign-in.
    enum class Autostart { Status, On, Off };
    Autostart autostart = Autostart::Status;
    std::string problem;  // Wrong: one line naming the argument, pointing to --help
};

// The longest text --add hands over.
inline constexpr std::size_t kLongestAddedText = 1024 * 1024;

// Reads the arguments. An address (an argument without an option) that names an
// existing file or folder, and has no scheme, becomes that file's file:// address.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The file:// address of a file's path (made absolute from the working folder).
std::string fileAddress(const std::string& path);

// What --help shows: as printed on a terminal (wrapped to its width, options in
// columns), or as shown in a box in a proportional font (paragraphs whole, each
// option on a line of its own and its description on the next). Ends in a line break.
enum class HelpLayout { Terminal, Box };
std::string usageText(HelpLayout layout = HelpLayout::Terminal);
// What --version prints, ending in a line break.
std::string versionText();

}  // namespace platform
