// -v, --version: the version, and the start ends.
#include "platform/version.h"
#include "commands/commands.h"
#include "platform/startup/start_up.h"

namespace commands {
namespace {

// Prints the version text and ends the start with status 0.
int printVersion(const CommandLine&, const platform::Start& start) {
    start.voice.say(versionText());
    return 0;
}

}  // namespace

// The program's name, then three numbers joined by dots, ending in a line break.
std::string versionText() {
    namespace version = platform::version;
    return "Brevant " + std::to_string(version::Major) + "." + std::to_string(version::Minor) +
           "." + std::to_string(version::Revision) + "\n";
}

// Like help, it takes no value and runs before the desktop.
const Command version{
    .shortName = "-v",
    .longName = "--version",
    .help = {{"-v, --version", "show the version and exit"}},
    .run = printVersion,
    .beforeDesktop = true,
};

}  // namespace commands
