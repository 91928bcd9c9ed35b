// -h, --help: what the command line takes, and where this copy keeps its list.
#include <array>
#include <string_view>

#include "commands/commands.h"
#include "platform/startup/start_up.h"
#include "platform/store/file_system.h"
#include "platform/store/store_file.h"

namespace commands {
namespace {

using platform::HelpLayout;

// The first line of the help text; usageText passes it, kAbout and kExitStatus to
// platform::usageText, which lays them out with every command's help rows.
constexpr std::string_view kUsage = "Usage: brevant [OPTION | ADDRESS...]";
// Each element is one paragraph with no line break of its own, so that the box layout can keep it
// as one line for the box to wrap.
constexpr std::array<std::string_view, 5> kAbout{
    "A bookmark launchbar: a small always-on-top list of web addresses.",
    "Without an option, Brevant starts, or brings forward the Brevant already running with the "
    "same list.",
    "Addresses given without an option are added to the list in order, each as --add adds its "
    "text (this is how a desktop entry or a browser's \"open with\" hands links over). An "
    "address that names an existing file or folder is added as its file:// address; an address "
    "that begins with \"-\" goes after \"--\".",
    "With no Brevant running, --add, --import and addresses start Brevant as a program of its "
    "own, hand it the texts and return; where there is no desktop to start it on (a terminal "
    "without a display), they add to the saved list itself. --export writes the list of the "
    "running Brevant, rows "
    "not saved included, or the saved list when none runs.",
    "FILE may be \"-\": --import then reads standard input, --export writes standard output.",
};
// Kept as a single paragraph, like each element of kAbout.
constexpr std::string_view kExitStatus =
    "Exit status: 0 when done (or every text was added, or every address of the file fitted), "
    "1 when the list was full, a text empty, the file held no address, the file could not be "
    "written or the running Brevant did not answer, 2 for a usage error or a file that cannot "
    "be read.";

// Where this copy keeps its list, for --help: the file itself, the rule that chose it, and
// that its folder may be synced. In a box a paragraph is one line, which the box wraps.
std::string whereTheListIs(HelpLayout layout) {
    namespace store_file = platform::store_file;
    // The path the store would take under the name "Brevant". Both branches print it on a line of
    // its own, indented by two spaces.
    const std::string store = store_file::defaultPath("Brevant").text();
    const bool box = layout == HelpLayout::Box;
    // This joins the two halves of a sentence. A terminal gets a line break so its lines stay
    // short, and a box gets a blank so each paragraph stays one line.
    const std::string space = box ? " " : "\n";
    const std::string synced =
        "A sync tool may keep that folder in step between machines:" + space +
        "Brevant follows the file and merges at Save.\n";
    // A portable copy names only its own file. Otherwise the text also tells how a "portable" file
    // would move the list.
    if (store_file::portable())
        return "\nThe list is kept beside the program, as a file named \"portable\"" + space +
               "lies there:\n  " + store + "\n" + synced;
    return "\nThe list is kept in\n  " + store +
           "\nA copy started from a folder that holds a file named \"portable\" keeps" + space +
           "its list in that folder instead, as Brevant.conf.\n" + synced;
}

// Hands the voice both layouts at once; the voice chooses which one to show, and the command
// always ends with status 0.
int explain(const CommandLine&, const platform::Start& start) {
    start.voice.explain(usageText(HelpLayout::Terminal) + whereTheListIs(HelpLayout::Terminal),
                        usageText(HelpLayout::Box) + whereTheListIs(HelpLayout::Box));
    return 0;
}

}  // namespace

// The fixed paragraphs are joined with the help rows of all(), in the layout the caller asks for.
std::string usageText(HelpLayout layout) {
    return platform::usageText({kUsage, kAbout, kExitStatus}, all(), layout);
}

// Takes no value; its run only prints the help, and it is marked to run before the desktop.
const Command help{
    .shortName = "-h",
    .longName = "--help",
    .help = {{"-h, --help", "show this help and exit"}},
    .run = explain,
    .beforeDesktop = true,
};

}  // namespace commands
