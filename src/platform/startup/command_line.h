// The program's command line, the same on every system: read before any window
// exists, from the arguments as UTF-8 (without the program's own name).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct CommandLine {
    enum class Action {
        Run,      // no option: start, or bring the running Brevant forward
        Help,     // -h, --help
        Version,  // -v, --version
        Add,      // --add TEXT: into the running Brevant's list, starting one when none runs
        Wrong,    // a usage error: `problem` says which
    };
    Action action = Action::Run;
    std::string text;     // Add: the text
    std::string problem;  // Wrong: one line naming the argument, pointing to --help
};

// The longest text --add hands over.
inline constexpr std::size_t kLongestAddedText = 1024 * 1024;

CommandLine readCommandLine(const std::vector<std::string>& arguments);

// What --help and --version print, each ending in a line break.
std::string usageText();
std::string versionText();

}  // namespace platform
