// Brevant's command line: one command per file (run, help, version, add, import,
// export), each with what it takes, what --help says of it, what the start that
// gives it does and, for a request to the running Brevant, its verb on the channel
// and how that one answers (Command::request). They are read by the platform's shared
// parser (platform/command_line.h). A new command is a file here and a line in the
// table (commands.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_list.h"
#include "platform/forms/forms.h"
#include "platform/startup/command_line.h"
#include "platform/startup/instance_channel.h"
#include "platform/startup/start_up.h"

namespace commands {

using platform::Command;
using platform::CommandLine;

extern const Command run;               // run.cpp: no argument
extern const Command help;              // help.cpp: -h, --help
extern const Command version;           // version.cpp: -v, --version
extern const Command add;               // add.cpp: --add TEXT
extern const Command addresses;         // add.cpp: ADDRESS... (operands)
extern const Command importFile;        // import.cpp: --import FILE
extern const Command exportFile;        // export.cpp: --export FILE
extern const Command autostartSetting;  // autostart.cpp: --autostart[=on|off]

// Every command, in the order --help lists them.
platform::Commands all();

// The command line read over all of them.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// What --help shows (without where the list is kept), and what --version prints.
std::string usageText(platform::HelpLayout layout = platform::HelpLayout::Terminal);
std::string versionText();

// The longest text --add hands over: the longest row.
inline constexpr std::size_t kLongestAddedText = bookmarks::LongestEntry;

// What a start says when it did not reach the Brevant holding its store: one line on
// standard error, never a box; the lines of a command that was not carried out end in
// nothingDone ("nothing was added"). Gives the exit status, 1.
int tellUnreached(const platform::Unreached& why, std::string_view nothingDone,
                  const platform::Voice& voice);
// A plain start's words when another Brevant holds its store: it came forward (why is
// nullptr), or why not (a refusal in a box as well); gives the exit status.
int tellSecondStart(const platform::Unreached* why, const std::string& store,
                    const platform::Voice& voice);

// The running Brevant's answer to a later start's request, on its list: the answer of
// the command whose request has its verb (Command::request), or "error" when none has,
// or the request's body is not as the command declares it (over its longest, or a body
// where it takes none): nothing changed.
platform::channel::Reply answer(const platform::channel::Request& request,
                                bookmarks::BookmarkList& list);
// The same answer on the list's rows, which it changes: the running Brevant's, or the
// saved list's when none runs (saved_list.cpp).
platform::channel::Reply answer(const platform::channel::Request& request,
                                std::vector<std::string>& rows);
// Whether a reply is an answer the command's request is given: not "error", and with a
// body when the command's answers carry one, else without.
bool understood(const Command& command, const platform::channel::Reply& reply);

// What became of requests: handed to the running Brevant (one started when none runs),
// or, when none runs and none could show its windows here (no desktop), answered on the
// saved list itself, which is then saved as a Save saves, under the store's claim.
struct Handed {
    platform::HandedOver over;
    bool intoSavedList = false;  // answered on the saved list: no Brevant is running
    std::string problem;         // the saved list could not be read or written (over: Failed)
    // Rows a Save left over, and the file beside the store they went to.
    int leftOver = 0;
    std::string leftOverFile;
};
Handed handOverOrSave(const std::vector<platform::channel::Request>& requests,
                      const platform::Start& start);
// What a start says when its requests were not carried out, its line ending in
// nothingDone ("nothing was added"); gives the exit status, 1.
int tellNotDone(const Handed& handed, std::string_view nothingDone, const platform::Voice& voice);
// The words a line ends in when the saved list took the rows.
inline constexpr std::string_view kIntoSavedList = "the saved list (no Brevant is running)";

}  // namespace commands
