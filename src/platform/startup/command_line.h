// The command line's shared parser, the same on every system: read before any window
// exists, from the arguments as UTF-8 (without the program's own name), over the
// program's table of commands. Each command (what it takes, what --help says of it,
// what it does) is the program's, one file each (src/commands/); the parser knows
// only the forms an option takes: "-x", "--name", "--name VALUE", "--name=VALUE",
// and operands (all that is left, "--" ending the options).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/startup/instance_channel.h"

namespace platform {

struct Start;      // start_up.h: what a start has at hand to carry out its command
struct Voice;      // start_up.h: how a start speaks
struct Unreached;  // start_up.h: why a start did not reach the running Brevant

struct Command;

// What the command line asks: one of the program's commands, and what it was given.
struct CommandLine {
    // The command asked for (a start without argument: the one with no option and no
    // operands); nullptr for a usage error, which `problem` names.
    const Command* command = nullptr;
    // The texts: the operands, in order, or the value of the command's option.
    std::vector<std::string> texts;
    // The value of the option that may follow the command's own (Command::qualifier).
    std::optional<std::string> qualifier;
    std::string problem;  // a usage error: one line naming the argument, pointing to --help
};

// One command of the command line: how it is written, what --help says of it, and
// what it does.
struct Command {
    std::string_view shortName = {};  // "-h", or ""
    // "--help"; "" for the command that takes operands (or none): no option at all.
    std::string_view longName = {};
    std::string_view value = {};  // what the option takes ("TEXT", "FILE"), or "" for nothing
    // The value may be left out; it is then given only as "--name=VALUE".
    bool valueOptional = false;
    // An option that may follow the value, with a value of its own ("--folder"); its
    // value goes to CommandLine::qualifier. "" for none.
    std::string_view qualifier = {};
    std::string_view missing = {};  // the usage error when it is missing, e.g. "--add needs a text"
    // The lines --help gives it, (names, description); none for a command it does not list.
    std::vector<std::pair<std::string_view, std::string_view>> help = {};
    // An operand as the command takes it (a file's path made its address); nullptr: as given.
    std::string (*operand)(const std::string& argument) = nullptr;
    // Checks what was read: a usage error (without "brevant: " and the pointer to --help),
    // or "" when it is right.
    std::string (*check)(const CommandLine& line) = nullptr;

    // Carries the command out in a start that ends with it, and gives its exit status;
    // nullptr for the plain start, which runs the program.
    int (*run)(const CommandLine& line, const Start& start) = nullptr;
    // Whether it runs before the desktop is opened (help, version): not on the store.
    bool beforeDesktop = false;
    // The plain start only: what a start says when another Brevant holds its store (named `store`),
    // and its exit status: that one came forward (why is nullptr), or why not.
    int (*tellSecondStart)(const Unreached* why, const std::string& store,
                           const Voice& voice) = nullptr;

    // The request this command hands to the running Brevant, if any (verb ""): its verb
    // on the channel, whether the request and the answer carry a body, the longest body
    // the request takes (at most channel::kLongestBody), and how the running Brevant
    // answers it on the rows of its list, to which it may add.
    struct Request {
        std::string_view verb = {};
        bool body = false;
        bool answerBody = false;
        std::size_t longest = 0;
        channel::Reply (*answer)(const std::string& body, std::vector<std::string>& rows) = nullptr;
    };
    Request request = {};
};

using Commands = std::span<const Command* const>;

// Reads the arguments as the commands are written. A start without argument is the
// plain start: the command with neither option nor operands.
CommandLine readCommandLine(const std::vector<std::string>& arguments, Commands commands);

// The file:// address of a file's path (made absolute from the working folder).
std::string fileAddress(const std::string& path);

// What --help shows: as printed on a terminal (wrapped to its width, options in
// columns), or as shown in a box in a proportional font (paragraphs whole, each
// option on a line of its own and its description on the next). Ends in a line break.
enum class HelpLayout { Terminal, Box };
struct HelpText {
    std::string_view usage;                   // "Usage: ..."
    std::span<const std::string_view> about;  // paragraphs; the first two run together
    std::string_view closing;                 // after the options: the exit status
};
std::string usageText(const HelpText& text, Commands commands, HelpLayout layout);

}  // namespace platform
